// Ending the program: an exit with a code, and the run-time error stop.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace process {

// Thrown by Exit and caught where the game thread started, so that everything unwinds.
struct ExitRequest {
  int code;
};

[[noreturn]] void Exit(int code);

// Closes the graphics screen, prints "Runtime error <number> at <routine>." on the console and
// exits with the number as exit code.
[[noreturn]] void RunTimeError(int number,
                               std::source_location where = std::source_location::current());

// Runs the game and turns its way out into an exit code: its result, an Exit's code, or 0 for a
// quit request that reached the top.
int RunToExitCode(int (*game)());

// The bare routine name in a compiler's function name ("void LoadHighScores()" gives
// "LoadHighScores").
std::string RoutineName(std::string_view function_name);

}  // namespace process
