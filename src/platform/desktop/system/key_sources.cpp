#include "platform/desktop/system/key_sources.h"

#include <mutex>

#include "platform/player/console/console_session.h"
#include "platform/quit.h"
#include "platform/shared/key_buffer.h"

namespace key_sources {
namespace {

struct Sources {
  std::mutex mutex;
  bool input_ended = false;
  bool window_open = false;
  bool waiting = false;
  bool stranded = false;  // told and quit once
};

Sources& TheSources() {
  static Sources sources;
  return sources;
}

// Callers hold the lock. Keys still in the buffer are read first: the input ends after them.
void QuitIfStranded(Sources& s) {
  if (s.stranded || !s.waiting || !s.input_ended || s.window_open || !key_buffer::Empty()) return;
  s.stranded = true;
  console_session::Notice(
      "quintar: standard input has ended and no window is open to type in: leaving the game.");
  quit::Request();
}

void Set(bool Sources::*flag, bool value) {
  Sources& s = TheSources();
  std::lock_guard lock(s.mutex);
  s.*flag = value;
  QuitIfStranded(s);
}

}  // namespace

void InputEnded() {
  Set(&Sources::input_ended, true);
}

void WindowOpened() {
  Set(&Sources::window_open, true);
}

void WindowClosed() {
  Set(&Sources::window_open, false);
}

void StartWaiting() {
  Set(&Sources::waiting, true);
}

void StopWaiting() {
  Set(&Sources::waiting, false);
}

}  // namespace key_sources
