// What the game's figures look like, pixel by pixel, as the tests expect them: the cell figure
// and text in the 8 x 8 font magnified 2.
#pragma once

#include <string_view>

namespace e2e {

// The 20 x 20 square from a cell's origin - (1, 1) to origin + (18, 18): true where the cell
// figure covers a pixel.
bool CellFigurePixel(int dx, int dy);

// True where a text drawn with its top-left corner at (x, y) covers the pixel (px, py).
bool TextPixel(std::string_view text, int x, int y, int px, int py);

}  // namespace e2e
