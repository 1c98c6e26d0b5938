// How the game's window is drawn: SDL's first choice of renderer where a graphics card draws it
// (renderer_probe.h); on X without one, by the processor into the window's own surface
// (window_surface.h); elsewhere SDL's own software renderer, which draws this 640 x 480 picture
// in 16 colours for a fraction of a CPU rasteriser's time, threads and memory.
// SDL_RENDER_DRIVER, when set, decides.
#pragma once

#include <SDL.h>

namespace sdl {

// True on X when no graphics card draws and the player chose no renderer: the window then draws
// into its own surface, and SDL is set up for that.
bool DrawsIntoItsSurface();

// The renderer for the window where it does not draw into its surface. Null with SDL's error
// text on failure.
SDL_Renderer* CreateRenderer(SDL_Window* window);

}  // namespace sdl
