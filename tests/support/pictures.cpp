/*
 * Tells, pixel by pixel, what the tests expect a figure to cover. The cell figure comes from a
 * drawn table, text from the font's glyphs with each dot doubled both ways. Neither function reads
 * the screen or keeps state.
 */
#include "pictures.h"

#include <array>

#include "platform/shared/font.h"

namespace e2e {
namespace {

// The cell figure, row by row from the top-left corner of its 20 x 20 square.
constexpr std::array<std::string_view, 20> kCellFigure = {
    ".XXXXXXXXXXXXXXXXXX.",  //
    ".XXXXXXXXXXXXXXXXXXX",  //
    ".XXXXXXXXXXXXXXXXXXX",  //
    ".XXXXXXXXXXXXXXX.XXX",  //
    "XXXXXXXXXXXXXXXXXXXX",  //
    "XXXXXXXXXXXXXXXXXXXX",  //
    "XXX.XXXXXXXXX.XXXXXX",  //
    "XXXXXXXXXXXXXXXXXXXX",  //
    "XXXXXXXXXXXXXXXXXXXX",  //
    "XXXXXX.....XXXXXXXXX",  //
    "XXXXXX.....XXXXXXXXX",  //
    "XXXXXX.XXXXXXXXXXXXX",  //
    "XXXXXX.XXXXXXXXXXXXX",  //
    "XXXXXX.XXXXXX.XXXXXX",  //
    "XXXXXXXXXXXXXXXXXXXX",  //
    "XXXXXXXXXXXXXXXXXXXX",  //
    "XXX.XXXXXXXXXXXX.XXX",  //
    "XXXXXXXXXXXXXXXXXXXX",  //
    "XXXXXXXXXXXXXXXXXXXX",  //
    ".XXXXXXXXXXXXXXXXXX.",
};

}  // namespace

bool CellFigurePixel(int dx, int dy) {
  // The row comes first in the table; both offsets must be 0 to 19, as nothing checks them here.
  return kCellFigure[static_cast<std::size_t>(dy)][static_cast<std::size_t>(dx)] == 'X';
}

bool TextPixel(std::string_view text, int x, int y, int px, int py) {
  if (py < y || py >= y + 16 || px < x || px >= x + 16 * static_cast<int>(text.size())) {
    return false;
  }
  // For x = 100 and px = 121 the distance is 21: character 1, then 5 pixels into it, which is
  // glyph column 2.
  const auto character = static_cast<unsigned char>(text[static_cast<std::size_t>((px - x) / 16)]);
  const int column = ((px - x) % 16) / 2;
  const int row = (py - y) / 2;
  return font::Lit(font::GlyphOf(character), column, row);
}

}  // namespace e2e
