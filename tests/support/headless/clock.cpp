// The virtual clock watched and steered: every run of the busy loop and every pause recorded,
// a hook at each, the clock's speed and steps set, runs slowed on request.
#include <utility>

#include "headless/controls.h"
#include "headless/watched.h"
#include "platform/headless/machine.h"
#include "platform/headless/watch.h"

namespace headless {

std::uint64_t BusyIterations() {
  return TheMachine().busy_iterations;
}

std::vector<BusyCall> BusyCalls() {
  return TheWatched().busy_calls;
}

void OnPause(void (*hook)(std::int32_t passes)) {
  TheWatched().pause_hook = hook;
}

void SetMicrosecondsPerIteration(double microseconds) {
  TheMachine().microseconds_per_iteration = microseconds;
}

void SlowBusyLoopRuns(std::vector<std::int64_t> extra_microseconds) {
  TheWatched().busy_loop_slowdowns = std::move(extra_microseconds);
  TheWatched().busy_loop_runs = 0;
}

double IterationMicroseconds() {
  return TheMachine().handed_over_iteration_microseconds;
}

void SetClockStep(double microseconds, bool jitters) {
  TheMachine().clock_step_microseconds = microseconds;
  TheMachine().clock_jitters = jitters;
}

void SetTimeOfDay(timer::TimeOfDay time) {
  TheMachine().time_of_day = time;
}

}  // namespace headless

namespace headless::watch {

void Pausing(std::int32_t passes) {
  if (TheWatched().pause_hook) TheWatched().pause_hook(passes);
}

void Counted(std::int32_t passes, std::uint16_t inner, bool waited) {
  TheWatched().busy_calls.push_back({passes, inner, waited});
}

std::int64_t BusyLoopRunDelay() {
  Watched& w = TheWatched();
  const std::size_t run = w.busy_loop_runs++;
  return run < w.busy_loop_slowdowns.size() ? w.busy_loop_slowdowns[run] : 0;
}

}  // namespace headless::watch
