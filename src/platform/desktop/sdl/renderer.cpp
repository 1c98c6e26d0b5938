#include "platform/desktop/sdl/renderer.h"

#include "platform/desktop/sdl/renderer_probe.h"

namespace sdl {

SDL_Renderer* CreateRenderer(SDL_Window* window) {
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr || renderer_probe::GraphicsCardDraws()) {
    return SDL_CreateRenderer(window, -1, 0);
  }
  // The window's pixels go straight to the display: SDL would otherwise copy them through
  // OpenGL, which loads it after all.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace sdl
