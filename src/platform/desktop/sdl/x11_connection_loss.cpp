#include "platform/desktop/sdl/x11_connection_loss.h"

#include <atomic>

#include "platform/desktop/sdl/x11_window_info.h"
#include "platform/quit.h"

namespace sdl {
namespace {

std::atomic<bool> lost{false};
// SDL's own display, as its first window named it; main thread only.
Display* sdl_display = nullptr;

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
  if (!X11IsTheVideoDriver()) return;
  XSetIOErrorHandler(QuietIOError);
  // Xlib takes the display's exit handler before it calls the error handler, so setting it there
  // is too late for the first loss: a server gone before the game's window is made (at the level
  // prompt) would still end the process from inside the window's making. SDL names its display
  // only through a window: a window that is never shown gives it.
  SDL_Window* unseen = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
  if (unseen == nullptr) return;
  QuitWhenX11ConnectionIsLost(unseen);
  if (const auto info = X11InfoOf(unseen)) sdl_display = info->info.x11.display;
  SDL_DestroyWindow(unseen);
}

void CheckX11Connection() {
  if (sdl_display != nullptr && !lost) XSync(sdl_display, False);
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
