/*
 * Both functions look the window's display up afresh and report that nothing can come, -1 or
 * false, once the connection is lost or the window is not on X.
 */
#include "platform/desktop/sdl/x11_events.h"

#include "platform/desktop/sdl/x11_connection_loss.h"
#include "platform/desktop/sdl/x11_window_info.h"

namespace sdl {
namespace {

Display* X11DisplayOf(SDL_Window* window) {
  const auto info = X11InfoOf(window);
  return info ? info->info.x11.display : nullptr;
}

}  // namespace

int X11EventDescriptor(SDL_Window* window) {
  // A lost connection's descriptor would wake every poll at once.
  if (X11ConnectionLost()) return -1;
  Display* display = X11DisplayOf(window);
  return display != nullptr ? ConnectionNumber(display) : -1;
}

bool X11EventsQueued(SDL_Window* window) {
  if (X11ConnectionLost()) return false;
  Display* display = X11DisplayOf(window);
  // Xlib's own queue is counted first; only when it is empty are buffered requests sent and
  // waiting bytes read, without blocking.
  return display != nullptr && XEventsQueued(display, QueuedAfterFlush) > 0;
}

}  // namespace sdl
