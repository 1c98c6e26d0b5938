/*
 * Gives the X11 descriptor to poll for events, and tells whether events already wait in Xlib's
 * queue.
 */
#include "platform/sdl/x11_events.h"

#include <SDL_syswm.h>

#include "platform/sdl/x11_connection_loss.h"

namespace sdl {
namespace {

Display* X11DisplayOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL refuses the query unless the version is filled in first.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  return info.info.x11.display;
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
  // Events Xlib has already read no longer wake a poll on the descriptor, so its queue is asked
  // too.
  return display != nullptr && XEventsQueued(display, QueuedAfterFlush) > 0;
}

}  // namespace sdl
