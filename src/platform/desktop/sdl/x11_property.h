// The few words the game exchanges with the window manager itself: a property of 32-bit items
// read whole, and a client message sent to the root window, as the window manager protocol has
// them.
#pragma once

#include <SDL_syswm.h>

#include <initializer_list>
#include <vector>

namespace sdl {

// The items of a window's property of this type and 32-bit format (Xlib hands them as longs),
// at most `most` of them; empty when the window has no such property.
inline std::vector<long> X11Property32(Display* display, ::Window window, Atom property, Atom type,
                                       long most) {
  Atom found_type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* value = nullptr;
  std::vector<long> items;
  if (XGetWindowProperty(display, window, property, 0, most, False, type, &found_type, &format,
                         &count, &remaining, &value) == Success &&
      value != nullptr && found_type == type && format == 32) {
    const long* first = reinterpret_cast<const long*>(value);
    items.assign(first, first + count);
  }
  if (value != nullptr) XFree(value);
  return items;
}

// A request about `window` to the window manager, which listens on the root window.
inline void X11SendToWindowManager(Display* display, ::Window root, ::Window window, Atom request,
                                   std::initializer_list<long> data) {
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window;
  message.xclient.message_type = request;
  message.xclient.format = 32;
  int at = 0;
  for (const long item : data) message.xclient.data.l[at++] = item;
  XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
  XFlush(display);
}

}  // namespace sdl
