// Virtual time: the busy loop and the pauses count their iterations instead of spending them,
// and the monotonic clock advances by a set number of microseconds per iteration.
#include <utility>

#include "platform/busy_loop.h"
#include "platform/calibrated_wait.h"
#include "platform/headless/machine.h"
#include "platform/headless/stepped_clock.h"
#include "platform/quit.h"
#include "platform/timer.h"

using headless::TheMachine;

namespace {

void CountIterations(std::int32_t passes, std::uint16_t inner, bool waited) {
  headless::Machine& m = TheMachine();
  if (m.pause_hook) m.pause_hook(passes);
  quit::ThrowIfRequested();
  m.busy_calls.push_back({passes, inner, waited});
  if (passes > 0) m.busy_iterations += static_cast<std::uint64_t>(passes) * inner;
}

}  // namespace

namespace headless {

std::uint64_t BusyIterations() {
  return TheMachine().busy_iterations;
}

std::vector<BusyCall> BusyCalls() {
  return TheMachine().busy_calls;
}

void OnPause(void (*hook)(std::int32_t passes)) {
  TheMachine().pause_hook = hook;
}

void SetMicrosecondsPerIteration(double microseconds) {
  TheMachine().microseconds_per_iteration = microseconds;
}

void SlowBusyLoopRuns(std::vector<std::int64_t> extra_microseconds) {
  TheMachine().busy_loop_slowdowns = std::move(extra_microseconds);
  TheMachine().busy_loop_runs = 0;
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

namespace timer {

TimeOfDay Now() {
  return TheMachine().time_of_day;
}

std::int64_t MonotonicMicroseconds() {
  const headless::Machine& m = TheMachine();
  const double time = static_cast<double>(m.slowed_microseconds) +
                      static_cast<double>(m.busy_iterations) * m.microseconds_per_iteration;
  return static_cast<std::int64_t>(
      stepped_clock::Reading(time, m.clock_step_microseconds, m.clock_jitters));
}

}  // namespace timer

namespace busy_loop {

void Run(std::int32_t passes, std::uint16_t inner) {
  headless::Machine& m = TheMachine();
  if (passes > 1) {
    if (m.busy_loop_runs < m.busy_loop_slowdowns.size()) {
      m.slowed_microseconds += m.busy_loop_slowdowns[m.busy_loop_runs];
    }
    ++m.busy_loop_runs;
  }
  CountIterations(passes, inner, false);
}

void BetweenRuns() {
  quit::ThrowIfRequested();
}

}  // namespace busy_loop

namespace calibrated_wait {

void SetIterationMicroseconds(double microseconds) {
  TheMachine().handed_over_iteration_microseconds = microseconds;
}

// A pause takes as long as its iterations would in the busy loop on this virtual machine.
void Wait(std::int32_t passes, std::uint16_t inner) {
  CountIterations(passes, inner, true);
}

}  // namespace calibrated_wait
