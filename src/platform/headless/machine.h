// The headless machine: virtual time and the record's keys, for the record checkers and, with
// their controls attached (tests/support/headless), for the tests. The busy loop and the pauses
// spend no time here: both count their inner iterations, and the monotonic clock advances by a
// set number of microseconds per iteration.
#pragma once

#include <cstdint>

#include "platform/timer.h"

namespace headless {

// Thrown by keyboard::ReadKey when no key is left to give, so that a run that expected the game
// to stop waiting fails instead of hanging.
struct ScriptExhausted {};

struct Machine {
  std::uint64_t busy_iterations = 0;  // run or waited for so far
  // As on a machine of today: the speed measurement's 6,000,000 iterations take 15 ms.
  double microseconds_per_iteration = 15'000.0 / 6'000'000;
  double handed_over_iteration_microseconds = 0;  // what the speed measurement handed over
  std::int64_t slowed_microseconds = 0;  // added to the clock by runs of the busy loop slowed
  double clock_step_microseconds = 0;    // 0: the clock reads every microsecond
  bool clock_jitters = false;
  timer::TimeOfDay time_of_day;  // stands still
};

Machine& TheMachine();

}  // namespace headless
