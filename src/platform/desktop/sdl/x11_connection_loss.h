// A lost connection to the X server (the server ended, or the game's client was killed as xkill
// does) is a quit request, as the window's close button is: the game in play ends and counts,
// the table is saved and the summary printed. Xlib's own answer would end the process at once on
// the main thread while the game thread runs, with nothing saved, or hang it in the exit
// handlers while the game waits for a key.
#pragma once

#include <SDL.h>

namespace sdl {

// Main thread, once SDL's video has started, before any window: takes over Xlib's answer to a lost
// connection, for SDL's display too. Nothing on other video drivers.
void QuitWhenX11ConnectionIsLost();
// Main thread, for each window made: its display's own part of that answer.
void QuitWhenX11ConnectionIsLost(SDL_Window* window);

// Main thread: waits for the server's answer, so that a connection that went while no window was
// there to watch it is found lost now, on the display whose loss is a quit.
void CheckX11Connection();

// The connection has gone: nothing more comes on it, and its descriptor is not to be waited on.
bool X11ConnectionLost();

}  // namespace sdl
