// The test backend's machine: the state of every service, and what the tests set of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/colours.h"
#include "platform/headless/headless.h"
#include "platform/timer.h"

namespace headless {

struct Machine {
  void (*keyboard_hook)() = nullptr;
  std::uint64_t key_polls = 0;
  std::uint64_t key_reads = 0;

  std::vector<ConsoleRun> console;
  int console_colour = colours::kLightGrey;
  int console_clears = 0;
  int console_error = 0;

  std::vector<ToneEvent> tones;

  void (*pause_hook)(std::int32_t) = nullptr;
  std::uint64_t busy_iterations = 0;
  std::vector<BusyCall> busy_calls;
  // As on a machine of today: the speed measurement's 6,000,000 iterations take 15 ms.
  double microseconds_per_iteration = 15'000.0 / 6'000'000;
  double handed_over_iteration_microseconds = 0;
  std::vector<std::int64_t> busy_loop_slowdowns;
  std::size_t busy_loop_runs = 0;
  std::int64_t slowed_microseconds = 0;  // added to the clock by slowed runs
  double clock_step_microseconds = 0;    // 0: the clock reads every microsecond
  bool clock_jitters = false;
  timer::TimeOfDay time_of_day;

  int driver_error = 0;
  std::string driver_message;
  int open_error = 0;
  int result = 0;
  bool graphics_open = false;
  int graphics_opens = 0;
};

Machine& TheMachine();

}  // namespace headless
