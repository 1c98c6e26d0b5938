#include "platform/desktop/term/tty_mode.h"

#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace tty_mode {
namespace {

struct Mode {
  std::mutex mutex;
  bool saved = false;
  bool raw = false;       // as far as we know: the shell changes it while we are stopped
  bool finished = false;  // given back for good
  termios original{};
  termios game{};
};

// Never destroyed: the exit-time safety net may restore after static destructors ran.
Mode& TheMode() {
  static Mode& mode = *new Mode;
  return mode;
}

// The player's mode, for a signal handler: set once before raw mode is entered.
termios saved_for_signals{};
std::atomic<bool> saved_for_signals_set{false};

termios RawFrom(const termios& original) {
  termios raw = original;
  // Keys byte by byte as typed, nothing echoed, all eight bits, CR not turned into LF, and Ctrl+S
  // and Ctrl+Q just keys.
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  // ISIG stays: Ctrl+C and Ctrl+Z reach the signal thread. OPOST stays: "\n" still ends a line.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

// Callers hold the lock.
void Apply(Mode& m, const termios& mode, bool raw) {
  if (tcsetattr(STDIN_FILENO, raw ? TCSANOW : TCSADRAIN, &mode) == 0) m.raw = raw;
}

}  // namespace

void Enter() {
  Mode& m = TheMode();
  std::lock_guard lock(m.mutex);
  if (m.saved || tcgetattr(STDIN_FILENO, &m.original) != 0) return;
  m.saved = true;
  saved_for_signals = m.original;
  saved_for_signals_set.store(true, std::memory_order_release);
  m.game = RawFrom(m.original);
  Apply(m, m.game, true);
}

void Suspend() {
  Mode& m = TheMode();
  std::lock_guard lock(m.mutex);
  if (m.saved && !m.finished) Apply(m, m.original, false);
}

void Resume() {
  Mode& m = TheMode();
  std::lock_guard lock(m.mutex);
  if (m.saved && !m.finished) Apply(m, m.game, true);
}

void Restore() {
  Mode& m = TheMode();
  std::lock_guard lock(m.mutex);
  if (!m.saved) return;
  m.finished = true;
  if (m.raw) Apply(m, m.original, false);
}

void RestoreFromSignal() {
  if (saved_for_signals_set.load(std::memory_order_acquire)) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_for_signals);
  }
}

}  // namespace tty_mode
