#include "platform/desktop/sdl/x11_full_screen.h"

#include <algorithm>
#include <vector>

#include "platform/desktop/sdl/x11_property.h"
#include "platform/desktop/sdl/x11_window_info.h"

namespace sdl {
namespace {

// The window manager protocol's words for a state change sent by an application.
constexpr long kStateRemove = 0;
constexpr long kStateAdd = 1;
constexpr long kSourceApplication = 1;
constexpr long kStateAtomsAtMost = 64;

// The window manager keeps the window's states in a property of the window; no window manager,
// no full screen.
bool WindowManagerHasItFullScreen(Display* display, ::Window window, Atom states, Atom full) {
  const std::vector<long> held = X11Property32(display, window, states, XA_ATOM, kStateAtomsAtMost);
  return std::ranges::find(held, static_cast<long>(full)) != held.end();
}

}  // namespace

bool ToggleX11FullScreen(SDL_Window* window) {
  const auto info = X11InfoOf(window);
  if (!info) return false;
  Display* display = info->info.x11.display;
  const ::Window xwindow = info->info.x11.window;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, xwindow, &attributes) == 0) return false;
  const Atom states = XInternAtom(display, "_NET_WM_STATE", False);
  const Atom full = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  const long change =
      WindowManagerHasItFullScreen(display, xwindow, states, full) ? kStateRemove : kStateAdd;
  X11SendToWindowManager(display, attributes.root, xwindow, states,
                         {change, static_cast<long>(full), 0, kSourceApplication});
  return true;
}

}  // namespace sdl
