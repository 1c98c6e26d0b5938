// The renderer for the game's window.
#pragma once

#include <SDL.h>

namespace sdl {

// SDL's first choice where a graphics card draws it (renderer_probe.h); elsewhere SDL's own
// software renderer, which draws this 640 x 480 picture in 16 colours for a fraction of a CPU
// rasteriser's time, threads and memory. SDL_RENDER_DRIVER, when set, decides. Null with SDL's
// error text on failure.
SDL_Renderer* CreateRenderer(SDL_Window* window);

}  // namespace sdl
