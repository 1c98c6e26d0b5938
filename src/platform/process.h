// Ending the program: an exit with a code, and the run-time error stop.
#pragma once

#include <functional>

#include "platform/caller.h"

namespace process {

// Thrown by Exit and caught where the game thread started, so that everything unwinds.
struct ExitRequest {
  int code;
};

[[noreturn]] void Exit(int code);

// Closes the graphics screen, prints "Runtime error <number> at <routine>." on the console and
// exits with the number as exit code.
[[noreturn]] void RunTimeError(int number, Caller where = Caller::Here());

// The number the game shows for an errno value: 2 to 17 for the classic DOS errors, 101 for a
// full disk, 150 for a read-only file system, 152 for a missing device and 162 (hardware failure)
// for any other error, I/O errors among them.
int ErrorNumber(int errno_value);

// Runs the game and turns its way out into an exit code: its result, an Exit's code, or 0 for a
// quit request that reached the top.
int RunToExitCode(const std::function<int()>& game);

}  // namespace process
