// Whether an OpenGL renderer's name is one that draws on the CPU. Pure and without SDL, so that
// the tests check the very names the window's choice of renderer goes by.
#pragma once

#include <array>
#include <string_view>

namespace sdl {

// Mesa's CPU rasterisers name themselves so in GL_RENDERER ("llvmpipe (LLVM 15.0.6, 256 bits)");
// a graphics card's driver names the card.
inline bool IsCpuRasteriser(std::string_view gl_renderer) {
  constexpr std::array<std::string_view, 3> kCpuRasterisers = {"llvmpipe", "softpipe",
                                                               "Software Rasterizer"};
  for (const std::string_view name : kCpuRasterisers) {
    if (gl_renderer.find(name) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace sdl
