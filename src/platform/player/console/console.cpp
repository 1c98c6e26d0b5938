#include "platform/console.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/player/console/console_output.h"
#include "platform/player/console/console_session.h"
#include "platform/player/console/stdout_writer.h"
#include "platform/process.h"
#include "platform/quit.h"
#include "platform/shared/cp437.h"

namespace {

// Guarded, because a suspend reaches the console from the signal thread while the game writes.
struct Console {
  std::mutex mutex;
  console_output::ConsoleOutput output{stdout_writer::Kind(), stdout_writer::WriteAll};
};

// Never destroyed: the exit-time safety net resets the colours after static destructors ran.
Console& TheConsole() {
  static Console& console = *new Console;
  return console;
}

// One operation on the output, under the lock. An output that has gone means the player has
// gone: the run ends as a quit.
template <typename Operation>
int Apply(Operation operation) {
  Console& c = TheConsole();
  int error = 0;
  bool gone = false;
  {
    std::lock_guard lock(c.mutex);
    error = operation(c.output);
    gone = c.output.Gone();
  }
  if (gone) quit::Request();
  return error;
}

// The run-time error stop runs without the lock: it closes the graphics screen, which asks for
// a fresh line, and then writes its report through this console.
void Check(int error, process::Caller where) {
  if (error != 0) process::RunTimeError(process::ErrorNumber(error), where);
}

}  // namespace

namespace console {

void Clear(process::Caller where) {
  Check(Apply([](console_output::ConsoleOutput& o) { return o.Clear(); }), where);
}

void SetColour(int colour, process::Caller where) {
  Check(Apply([&](console_output::ConsoleOutput& o) { return o.SetColour(colour); }), where);
}

void Write(std::string_view cp437, process::Caller where) {
  const std::string text = cp437::ToUtf8(cp437);
  Check(Apply([&](console_output::ConsoleOutput& o) { return o.Text(text); }), where);
}

void WriteUtf8(std::string_view utf8, process::Caller where) {
  const std::string text = cp437::WithControlPictures(utf8);
  Check(Apply([&](console_output::ConsoleOutput& o) { return o.Text(text); }), where);
}

void EndLine(process::Caller where) {
  Check(Apply([](console_output::ConsoleOutput& o) { return o.EndLine(); }), where);
}

void FreshLine(process::Caller where) {
  Check(Apply([](console_output::ConsoleOutput& o) { return o.FreshLine(); }), where);
}

bool OutputGone() {
  Console& c = TheConsole();
  std::lock_guard lock(c.mutex);
  return c.output.Gone();
}

}  // namespace console

namespace console_session {

void Leave() {
  Apply([](console_output::ConsoleOutput& o) { return o.Leave(); });
}

void Return() {
  Apply([](console_output::ConsoleOutput& o) { return o.Return(); });
}

void Notice(std::string_view line) {
  Apply([](console_output::ConsoleOutput& o) { return o.FreshLine(); });
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void FreshLine() {
  Apply([](console_output::ConsoleOutput& o) { return o.FreshLine(); });
}

}  // namespace console_session
