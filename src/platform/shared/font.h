// The 8 x 8 glyphs of code page 437 that the graphics screen writes its text in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace font {

inline constexpr int kGlyphSize = 8;

using Glyph = std::span<const std::uint8_t, kGlyphSize>;

// The character's rows, top row first.
Glyph GlyphOf(std::uint8_t character);

// Bit 7 of a row is its leftmost pixel.
inline bool Lit(Glyph glyph, int column, int row) {
  return (glyph[static_cast<std::size_t>(row)] & (0x80u >> column)) != 0;
}

}  // namespace font
