/*
 * Views eight bytes of SDL2_gfx's font without copying: character 65 starts at byte 520.
 */
#include "platform/shared/font.h"

#include <SDL2_gfxPrimitives_font.h>

#include <cstddef>

namespace font {

Glyph GlyphOf(std::uint8_t character) {
  return Glyph(&gfxPrimitivesFontdata[static_cast<std::size_t>(character) * kGlyphSize],
               kGlyphSize);
}

}  // namespace font
