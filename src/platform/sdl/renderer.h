// The renderer for the game's window.
#pragma once

#include <SDL.h>

namespace sdl {

// SDL's first choice, normally the graphics card through OpenGL. Where OpenGL is itself drawn by
// the CPU (Mesa's llvmpipe on a machine without a graphics card, or a virtual display), SDL's
// own software renderer does the same work for a fraction of the CPU time. SDL_RENDER_DRIVER,
// when set, decides. Null with SDL's error text on failure.
SDL_Renderer* CreateRenderer(SDL_Window* window);

}  // namespace sdl
