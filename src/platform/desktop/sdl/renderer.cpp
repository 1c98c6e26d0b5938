#include "platform/desktop/sdl/renderer.h"

#include "platform/desktop/sdl/renderer_probe.h"
#include "platform/desktop/sdl/x11_window_info.h"

namespace sdl {
namespace {

bool PlayerChose() {
  return SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
}

// The child's answer, asked once a run: every window of the run is drawn alike.
bool GraphicsCard() {
  static const bool card = renderer_probe::GraphicsCardDraws();
  return card;
}

}  // namespace

bool DrawsIntoItsSurface() {
  if (PlayerChose() || !X11IsTheVideoDriver() || GraphicsCard()) return false;
  // The window's pixels go straight to the display: SDL would otherwise copy them through
  // OpenGL, which loads it after all.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return true;
}

SDL_Renderer* CreateRenderer(SDL_Window* window) {
  if (PlayerChose() || GraphicsCard()) return SDL_CreateRenderer(window, -1, 0);
  // Other drivers (Wayland) make the software renderer's window surface only through OpenGL,
  // drawn on the processor where there is no card.
  if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)) {
    return renderer;
  }
  // Whatever SDL can make here.
  SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  return SDL_CreateRenderer(window, -1, 0);
}

}  // namespace sdl
