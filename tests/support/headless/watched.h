// What the tests' controls keep of the headless machine: what it was told to do and what it did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "headless/controls.h"
#include "platform/colours.h"

namespace headless {

struct Watched {
  void (*keyboard_hook)() = nullptr;
  std::uint64_t key_polls = 0;
  std::uint64_t key_reads = 0;

  std::vector<ConsoleRun> console;
  int console_colour = colours::kLightGrey;
  int console_clears = 0;
  int console_error = 0;

  std::vector<ToneEvent> tones;

  void (*pause_hook)(std::int32_t) = nullptr;
  std::vector<BusyCall> busy_calls;
  std::vector<std::int64_t> busy_loop_slowdowns;
  std::size_t busy_loop_runs = 0;

  int driver_error = 0;
  std::string driver_message;
  int open_error = 0;
  int result = 0;
  bool graphics_open = false;
  int graphics_opens = 0;
};

Watched& TheWatched();

}  // namespace headless
