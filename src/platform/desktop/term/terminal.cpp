#include "platform/desktop/term/terminal.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>

#include "platform/desktop/term/key_reader.h"
#include "platform/desktop/term/signal_thread.h"
#include "platform/desktop/term/tty_mode.h"
#include "platform/player/console/ansi.h"
#include "platform/player/console/console_session.h"
#include "platform/player/console/stdout_writer.h"

namespace terminal {
namespace {

std::terminate_handler previous_terminate = nullptr;

// The player's terminal must not be left raw, whatever way the program goes down.
void RestoreAtExit() {
  console_session::Leave();
  tty_mode::Restore();
}

[[noreturn]] void RestoreAndTerminate() {
  // Not through the console, whose lock the failing code may hold: the colours directly.
  if (stdout_writer::Kind().escapes) stdout_writer::WriteAll(ansi::kResetColours);
  tty_mode::Restore();
  if (previous_terminate != nullptr) previous_terminate();
  std::abort();
}

// A terminal opened for the game alone, as the menu's is, would be titled by the command it ran
// ("sh"); the game, which then leads the terminal's session, names it. A terminal the player
// started the game from keeps the title it has.
void TitleATerminalOfItsOwn() {
  if (stdout_writer::Kind().escapes && getsid(0) == getpid()) {
    stdout_writer::WriteAll(ansi::kTitleQuintar);
  }
}

}  // namespace

void Start() {
  TitleATerminalOfItsOwn();
  signal_thread::BlockSignals();
  tty_mode::Enter();
  std::atexit(RestoreAtExit);
  previous_terminate = std::set_terminate(RestoreAndTerminate);
  signal_thread::Start();
  key_reader::Start(isatty(STDIN_FILENO) == 1);
}

void Stop() {
  key_reader::Stop();
  signal_thread::Stop();
  console_session::Leave();
  tty_mode::Restore();
}

}  // namespace terminal
