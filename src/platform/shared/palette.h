// The 16 colours of the graphics screen as the window and the page's canvas show them. Pure, so
// that the tests check exactly the conversion that the window and the page run.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/screen.h"

namespace palette {

// The standard EGA/VGA colours, as 0xAARRGGBB.
inline constexpr std::array<std::uint32_t, 16> kArgbPalette = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

// The same colours as a canvas's image data holds them: the bytes red, green, blue and alpha in
// that order, which a little-endian machine reads as 0xAABBGGRR.
inline constexpr std::array<std::uint32_t, 16> kRgbaPalette = [] {
  std::array<std::uint32_t, 16> rgba{};
  for (std::size_t i = 0; i < rgba.size(); ++i) {
    const std::uint32_t argb = kArgbPalette[i];
    rgba[i] = (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
  }
  return rgba;
}();

// Writes the framebuffer in `colours` as rows of `row_stride` pixels each (a texture's pitch may
// be wider than the screen). `out` holds at least (kHeight - 1) * row_stride + kWidth pixels.
inline void Convert(const screen::Pixels& pixels, std::span<std::uint32_t> out,
                    std::size_t row_stride, const std::array<std::uint32_t, 16>& colours) {
  assert(row_stride >= screen::kWidth);
  assert(out.size() >= (screen::kHeight - 1) * row_stride + screen::kWidth);
  const std::uint8_t* in = pixels.data();
  for (std::size_t y = 0; y < screen::kHeight; ++y) {
    std::uint32_t* row = out.data() + y * row_stride;
    for (std::size_t x = 0; x < screen::kWidth; ++x) {
      // Masked, so that a stray colour number can never index past the palette.
      row[x] = colours[*in++ & 15u];
    }
  }
}

// The window's texture: ARGB8888.
inline void ToArgb(const screen::Pixels& pixels, std::span<std::uint32_t> argb,
                   std::size_t row_stride) {
  Convert(pixels, argb, row_stride, kArgbPalette);
}

// The page's canvas: a whole screen of image data, rows without padding.
inline void ToRgba(const screen::Pixels& pixels, std::span<std::uint32_t> rgba) {
  Convert(pixels, rgba, screen::kWidth, kRgbaPalette);
}

}  // namespace palette
