#include "platform/desktop/sdl/x11_full_screen.h"

#include <span>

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
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* value = nullptr;
  if (XGetWindowProperty(display, window, states, 0, kStateAtomsAtMost, False, XA_ATOM, &type,
                         &format, &count, &remaining, &value) != Success) {
    return false;
  }
  bool found = false;
  if (value != nullptr && type == XA_ATOM && format == 32) {
    for (const Atom state : std::span(reinterpret_cast<const Atom*>(value), count)) {
      found = found || state == full;
    }
  }
  if (value != nullptr) XFree(value);
  return found;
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
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = xwindow;
  request.xclient.message_type = states;
  request.xclient.format = 32;
  request.xclient.data.l[0] =
      WindowManagerHasItFullScreen(display, xwindow, states, full) ? kStateRemove : kStateAdd;
  request.xclient.data.l[1] = static_cast<long>(full);
  request.xclient.data.l[3] = kSourceApplication;
  XSendEvent(display, attributes.root, False, SubstructureRedirectMask | SubstructureNotifyMask,
             &request);
  XFlush(display);
  return true;
}

}  // namespace sdl
