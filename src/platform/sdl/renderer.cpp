/*
 * Lets SDL choose a renderer, asks the OpenGL context behind it which rasteriser draws, and swaps
 * in SDL's software renderer when that is a known CPU one.
 */
#include "platform/sdl/renderer.h"

#include <string_view>

namespace sdl {
namespace {

constexpr unsigned int kGlRenderer = 0x1F01;  // glGetString's name for the rasteriser

// Any question that gets no answer counts as no, so the first renderer stays.
bool RasterisesOnTheCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  const std::string_view driver = info.name;
  if (driver != "opengl" && driver != "opengles2") return false;
  using GetString = const unsigned char* (*)(unsigned int);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return false;
  const unsigned char* name = get_string(kGlRenderer);
  if (name == nullptr) return false;
  const std::string_view rasteriser = reinterpret_cast<const char*>(name);
  // Searched for within the name, which may carry details after it: "llvmpipe (LLVM ...)" still
  // matches.
  for (const std::string_view software : {"llvmpipe", "softpipe", "Software Rasterizer"}) {
    if (rasteriser.find(software) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

SDL_Renderer* CreateRenderer(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr || SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr ||
      !RasterisesOnTheCpu(renderer)) {
    return renderer;
  }
  // A window can have only one renderer, so the first must go before the second is made.
  SDL_DestroyRenderer(renderer);
  // The window's pixels go straight to the display, not through OpenGL again.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace sdl
