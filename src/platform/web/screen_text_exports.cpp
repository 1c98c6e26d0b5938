// What the screen says, read back for the page: which question stands there, so that the touch
// controls offer its keys and the screen reader hears it, and the score the player sees.
#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/screen.h"
#include "platform/shared/font.h"

namespace {

// The game writes every text of the screen in the font magnified 2.
constexpr int kScale = 2;
constexpr int kCellSize = font::kGlyphSize * kScale;

// True when the character stands at (x, y): its lit pixels in `colour`. With `exact`, its unlit
// pixels must also be of another colour, so that no character is read inside another.
bool ShowsCharacter(int x, int y, int colour, std::uint8_t character, bool exact) {
  const font::Glyph glyph = font::GlyphOf(character);
  for (int row = 0; row < font::kGlyphSize; ++row) {
    for (int column = 0; column < font::kGlyphSize; ++column) {
      const bool lit = font::Lit(glyph, column, row);
      if (!lit && !exact) continue;
      const bool coloured = screen::Pixel(x + column * kScale, y + row * kScale) == colour;
      if (lit != coloured) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" {

// 1 when `text` stands with its top-left corner at (x, y) in `colour`, whatever lies around and
// between its strokes (a question is drawn over the game's last picture).
EMSCRIPTEN_KEEPALIVE int quintar_screen_shows_text(int x, int y, int colour, const char* text) {
  const std::string_view wanted(text);
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const int left = x + static_cast<int>(i) * kCellSize;
    if (!ShowsCharacter(left, y, colour, static_cast<std::uint8_t>(wanted[i]), false)) return 0;
  }
  return 1;
}

// The text in `colour` from (x, y) on, read character by character among `alphabet`, up to the
// first place that shows none of them; written to `out` (at most capacity - 1 characters and a
// terminating zero). Its length.
EMSCRIPTEN_KEEPALIVE int quintar_screen_text_at(int x, int y, int colour, const char* alphabet,
                                                char* out, int capacity) {
  const std::string_view characters(alphabet);
  int length = 0;
  while (length + 1 < capacity) {
    const int left = x + length * kCellSize;
    const auto shown = [&](char c) {
      return ShowsCharacter(left, y, colour, static_cast<std::uint8_t>(c), true);
    };
    const auto found = std::find_if(characters.begin(), characters.end(), shown);
    if (found == characters.end()) break;
    out[length++] = *found;
  }
  out[length] = '\0';
  return length;
}
}
