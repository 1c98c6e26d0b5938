#include "platform/sdl/x11_window_loss.h"

#include <SDL_syswm.h>

#include <atomic>
#include <string_view>

#include "platform/quit.h"
#include "platform/sdl/x11_connection_loss.h"

namespace sdl {
namespace {

std::atomic<::Window> watched{0};
Display* watched_display = nullptr;  // main thread only

// A request on the watched window that fails finds it gone. Any other failure leaves the game as
// it is: SDL asks with handlers of its own where it expects one.
int QuietRequestError(Display*, XErrorEvent* error) {
  const ::Window window = watched;
  if (window != 0 && error->resourceid == window) quit::Request();
  return 0;
}

}  // namespace

void QuitWhenX11WindowIsDestroyed() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::string_view(driver) != "x11") return;
  XSetErrorHandler(QuietRequestError);
}

void WatchX11Window(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  const bool x11 = window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
                   info.subsystem == SDL_SYSWM_X11;
  watched = x11 ? info.info.x11.window : 0;
  watched_display = x11 ? info.info.x11.display : nullptr;
}

void StopWatchingX11Window() {
  // A connection that has gone answers nothing.
  if (watched_display != nullptr && !X11ConnectionLost()) XSync(watched_display, False);
  watched = 0;
  watched_display = nullptr;
}

}  // namespace sdl
