// The 16 colours of the graphics screen as the window shows them. A header of its own, without
// SDL, so that the tests check exactly the conversion the window runs.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/screen.h"

namespace sdl {

// The standard EGA/VGA colours, as 0xAARRGGBB.
inline constexpr std::array<std::uint32_t, 16> kArgbPalette = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

// Writes the framebuffer as ARGB8888 rows of `row_stride` pixels each (a texture's pitch may be
// wider than the screen). `argb` holds at least (kHeight - 1) * row_stride + kWidth pixels.
inline void ToArgb(const screen::Pixels& pixels, std::span<std::uint32_t> argb,
                   std::size_t row_stride) {
  assert(row_stride >= screen::kWidth);
  assert(argb.size() >= (screen::kHeight - 1) * row_stride + screen::kWidth);
  const std::uint8_t* in = pixels.data();
  for (std::size_t y = 0; y < screen::kHeight; ++y) {
    std::uint32_t* out = argb.data() + y * row_stride;
    for (std::size_t x = 0; x < screen::kWidth; ++x) {
      // Masked, so that a stray colour number can never index past the palette.
      out[x] = kArgbPalette[*in++ & 15u];
    }
  }
}

}  // namespace sdl
