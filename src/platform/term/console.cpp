#include "platform/console.h"

#include <mutex>
#include <string>

#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/term/ansi.h"
#include "platform/term/console_session.h"
#include "platform/term/stdout_writer.h"

namespace {

// The console as the terminal shows it. Guarded, because a suspend reaches it from the signal
// thread while the game writes.
struct ConsoleState {
  std::mutex mutex;
  bool mid_line = false;  // text stands after the last line end: a fresh line needs one
  int colour = -1;        // the game's text colour; -1 before it chose one
  bool tinted = false;    // a colour escape stands on the terminal
};

// Never destroyed: the exit-time safety net resets the colours after static destructors ran.
ConsoleState& TheConsole() {
  static ConsoleState& console = *new ConsoleState;
  return console;
}

// Where the cursor is after a write.
enum class Cursor { kUnmoved, kMidLine, kLineStart };

// Callers hold the lock.
int WriteLocked(ConsoleState& c, std::string_view bytes, Cursor after) {
  const int error = stdout_writer::WriteAll(bytes);
  if (error == 0 && after != Cursor::kUnmoved) c.mid_line = after == Cursor::kMidLine;
  return error;
}

int FreshLineLocked(ConsoleState& c) {
  return c.mid_line ? WriteLocked(c, "\n", Cursor::kLineStart) : 0;
}

// The run-time error stop runs without the lock: it closes the graphics screen, which asks for
// a fresh line, and then writes its report through this console.
void Check(int error, process::Caller where) {
  if (error != 0) process::RunTimeError(files::ErrorNumber(error), where);
}

}  // namespace

namespace console {

void Clear(process::Caller where) {
  ConsoleState& c = TheConsole();
  int error = 0;
  {
    std::lock_guard lock(c.mutex);
    // Into a file or a pipe the clearing shows as a fresh line, so the old text stays readable.
    error = stdout_writer::IsTerminal() ? WriteLocked(c, ansi::kClearAndHome, Cursor::kLineStart)
                                        : FreshLineLocked(c);
  }
  Check(error, where);
}

void SetColour(int colour, process::Caller where) {
  ConsoleState& c = TheConsole();
  int error = 0;
  {
    std::lock_guard lock(c.mutex);
    c.colour = colour & 0x0F;  // the blink bit and beyond have no meaning here
    if (stdout_writer::IsTerminal()) {
      error = WriteLocked(c, ansi::Foreground(c.colour), Cursor::kUnmoved);
      if (error == 0) c.tinted = true;
    }
  }
  Check(error, where);
}

void Write(std::string_view cp437, process::Caller where) {
  const std::string text = cp437::ToUtf8(cp437);
  ConsoleState& c = TheConsole();
  int error = 0;
  {
    std::lock_guard lock(c.mutex);
    error = WriteLocked(c, text, text.empty() ? Cursor::kUnmoved : Cursor::kMidLine);
  }
  Check(error, where);
}

void EndLine(process::Caller where) {
  ConsoleState& c = TheConsole();
  int error = 0;
  {
    std::lock_guard lock(c.mutex);
    error = WriteLocked(c, "\n", Cursor::kLineStart);
  }
  Check(error, where);
}

}  // namespace console

namespace console_session {

void Leave() {
  ConsoleState& c = TheConsole();
  std::lock_guard lock(c.mutex);
  if (c.tinted && WriteLocked(c, ansi::kResetColours, Cursor::kUnmoved) == 0) c.tinted = false;
  FreshLineLocked(c);
}

void Return() {
  ConsoleState& c = TheConsole();
  std::lock_guard lock(c.mutex);
  if (c.colour >= 0 && stdout_writer::IsTerminal() &&
      WriteLocked(c, ansi::Foreground(c.colour), Cursor::kUnmoved) == 0) {
    c.tinted = true;
  }
}

void FreshLine() {
  ConsoleState& c = TheConsole();
  std::lock_guard lock(c.mutex);
  FreshLineLocked(c);
}

}  // namespace console_session
