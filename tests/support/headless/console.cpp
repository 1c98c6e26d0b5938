// The console as written, kept in runs of one colour.
#include "platform/console.h"

#include "headless/controls.h"
#include "headless/watched.h"
#include "platform/process.h"

namespace {

using headless::TheWatched;

void ConsoleCall(process::Caller where) {
  if (TheWatched().console_error != 0) {
    process::RunTimeError(TheWatched().console_error, where);
  }
}

// Runs are never empty: a line end is needed exactly when the last one does not end in one.
void Record(std::string_view text) {
  if (text.empty()) return;
  headless::Watched& m = TheWatched();
  if (m.console.empty() || m.console.back().colour != m.console_colour) {
    m.console.push_back({m.console_colour, ""});
  }
  m.console.back().text += text;
}

}  // namespace

namespace headless {

std::vector<ConsoleRun> ConsoleRuns() {
  return TheWatched().console;
}

std::string ConsoleText() {
  std::string text;
  for (const ConsoleRun& run : TheWatched().console) text += run.text;
  return text;
}

int ConsoleClears() {
  return TheWatched().console_clears;
}

void FailConsole(int error_number) {
  TheWatched().console_error = error_number;
}

}  // namespace headless

namespace console {

void Clear(process::Caller where) {
  ConsoleCall(where);
  ++TheWatched().console_clears;
}

void SetColour(int colour, process::Caller where) {
  ConsoleCall(where);
  TheWatched().console_colour = colour;
}

void Write(std::string_view cp437, process::Caller where) {
  ConsoleCall(where);
  Record(cp437);
}

void WriteUtf8(std::string_view utf8, process::Caller where) {
  ConsoleCall(where);
  Record(utf8);
}

void EndLine(process::Caller where) {
  ConsoleCall(where);
  Record("\n");
}

// The recorded console never goes away.
bool OutputGone() {
  return false;
}

void FreshLine(process::Caller where) {
  ConsoleCall(where);
  const std::vector<headless::ConsoleRun>& console = TheWatched().console;
  if (!console.empty() && !console.back().text.ends_with('\n')) Record("\n");
}

}  // namespace console
