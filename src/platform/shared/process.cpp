#include "platform/process.h"

#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/quit.h"

namespace process {

void Exit(int code) {
  throw ExitRequest{code};
}

void RunTimeError(int number, Caller where) {
  // A console that fails while the report is written would report again, without end.
  static thread_local bool reporting = false;
  if (reporting) Exit(number);
  reporting = true;
  graphics::Close();
  const std::string report =
      "Runtime error " + std::to_string(number) + " at " + where.routine + ".";
  try {
    console::Write(report);
    console::EndLine();
    // A console whose output has gone took the report without showing it to anyone.
    if (console::OutputGone()) std::fprintf(stderr, "%s\n", report.c_str());
  } catch (const ExitRequest&) {
    // The console itself failed: the report still reaches the player on the error stream.
    std::fprintf(stderr, "%s\n", report.c_str());
  }
  reporting = false;
  Exit(number);
}

int RunToExitCode(int (*game)()) {
  try {
    return game();
  } catch (const ExitRequest& exit) {
    return exit.code;
  } catch (const quit::QuitRequest&) {
    return 0;
  }
}

}  // namespace process
