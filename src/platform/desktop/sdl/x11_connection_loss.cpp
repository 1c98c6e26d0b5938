#include "platform/desktop/sdl/x11_connection_loss.h"

#include <atomic>

#include "platform/desktop/sdl/x11_window_info.h"
#include "platform/quit.h"

namespace sdl {
namespace {

std::atomic<bool> lost{false};

// Called by Xlib once its last call has failed; Xlib leaves the display unusable and every later
// call on it returns at once, so the main thread carries on to the game's end.
void ConnectionLost(Display*, void*) {
  lost = true;
  quit::Request();
}

// Xlib's default prints its own message into the game's terminal; the loss is a quit and says
// nothing. Returning hands over to the display's exit handler.
int QuietIOError(Display* display) {
  XSetIOErrorExitHandler(display, ConnectionLost, nullptr);
  return 0;
}

}  // namespace

void QuitWhenX11ConnectionIsLost() {
  if (X11IsTheVideoDriver()) XSetIOErrorHandler(QuietIOError);
}

void QuitWhenX11ConnectionIsLost(SDL_Window* window) {
  if (const auto info = X11InfoOf(window)) {
    XSetIOErrorExitHandler(info->info.x11.display, ConnectionLost, nullptr);
  }
}

bool X11ConnectionLost() {
  return lost;
}

}  // namespace sdl
