#include "platform/desktop/sdl/renderer.h"

#include "platform/desktop/sdl/renderer_probe.h"
#include "platform/desktop/sdl/x11_window_info.h"

namespace sdl {

SDL_Renderer* CreateRenderer(SDL_Window* window) {
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr || renderer_probe::GraphicsCardDraws()) {
    return SDL_CreateRenderer(window, -1, 0);
  }
  // On X the window's pixels go straight to the display: SDL would otherwise copy them through
  // OpenGL, which loads it after all. Other drivers (Wayland) make the software renderer's
  // window surface only through OpenGL, drawn on the processor where there is no card.
  if (X11IsTheVideoDriver()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)) {
    return renderer;
  }
  // Whatever SDL can make here.
  SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  return SDL_CreateRenderer(window, -1, 0);
}

}  // namespace sdl
