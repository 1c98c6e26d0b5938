#include "platform/desktop/sdl/x11_window_loss.h"

#include <atomic>

#include "platform/desktop/sdl/x11_connection_loss.h"
#include "platform/desktop/sdl/x11_window_info.h"
#include "platform/quit.h"

namespace sdl {
namespace {

std::atomic<::Window> watched{0};
std::atomic<bool> destroyed{false};
Display* watched_display = nullptr;  // main thread only

// A request on the watched window that fails finds it gone. Any other failure leaves the game as
// it is: SDL asks with handlers of its own where it expects one.
int QuietRequestError(Display*, XErrorEvent* error) {
  const ::Window window = watched;
  if (window != 0 && error->resourceid == window) {
    destroyed = true;
    quit::Request();
  }
  return 0;
}

}  // namespace

void QuitWhenX11WindowIsDestroyed() {
  if (X11IsTheVideoDriver()) XSetErrorHandler(QuietRequestError);
}

void WatchX11Window(SDL_Window* window) {
  const auto info = X11InfoOf(window);
  destroyed = false;
  watched = info ? info->info.x11.window : 0;
  watched_display = info ? info->info.x11.display : nullptr;
}

void AnswerForLostX11Window() {
  const ::Window window = watched;
  if (!destroyed || window == 0 || watched_display == nullptr || X11ConnectionLost()) return;
  XEvent unmapped{};
  unmapped.xunmap.type = UnmapNotify;
  unmapped.xunmap.display = watched_display;
  unmapped.xunmap.event = window;
  unmapped.xunmap.window = window;
  XPutBackEvent(watched_display, &unmapped);
}

void StopWatchingX11Window() {
  // A connection that has gone answers nothing.
  if (watched_display != nullptr && !X11ConnectionLost()) XSync(watched_display, False);
  watched = 0;
  watched_display = nullptr;
}

}  // namespace sdl
