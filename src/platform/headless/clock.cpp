// Virtual time: the busy loop and the pauses count their iterations instead of spending them,
// and the monotonic clock advances by a set number of microseconds per iteration.
#include "platform/busy_loop.h"
#include "platform/calibrated_wait.h"
#include "platform/headless/machine.h"
#include "platform/headless/stepped_clock.h"
#include "platform/headless/watch.h"
#include "platform/quit.h"
#include "platform/timer.h"

using headless::TheMachine;

namespace {

void CountIterations(std::int32_t passes, std::uint16_t inner, bool waited) {
  headless::watch::Pausing(passes);
  quit::ThrowIfRequested();
  headless::watch::Counted(passes, inner, waited);
  if (passes > 0) TheMachine().busy_iterations += static_cast<std::uint64_t>(passes) * inner;
}

}  // namespace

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
  if (passes > 1) TheMachine().slowed_microseconds += headless::watch::BusyLoopRunDelay();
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
