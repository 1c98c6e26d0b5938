// The X server's connection under the game's window, so that the main thread can sleep until
// the server sends something. Nothing on other video drivers.
#pragma once

#include <SDL.h>

namespace sdl {

// The connection's descriptor for poll; -1 where the window is not on X.
int X11EventDescriptor(SDL_Window* window);
// True when events have arrived that nobody has handled: Xlib may have read them from the
// connection while waiting for a reply (a present does), and then poll would not see them.
bool X11EventsQueued(SDL_Window* window);

}  // namespace sdl
