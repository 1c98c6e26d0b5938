// What the game's figures look like, pixel by pixel, as the tests expect them: where a cell is,
// the cell figure and its probe pixel, and text in the 8 x 8 font magnified 2.
#pragma once

#include <string_view>

namespace e2e {

// A cell of the well or of the preview: (column, row) to the screen pixel of its origin.
inline int CellOriginX(int column) {
  return 20 * column + 242;
}
inline int CellOriginY(int row) {
  return 20 * row + 2;
}

// The pixel the game reads to know whether a cell is occupied.
struct PixelPlace {
  int x;
  int y;
};
inline PixelPlace ProbePixel(int column, int row) {
  return {CellOriginX(column) + 6, CellOriginY(row)};
}

// The 20 x 20 square from a cell's origin - (1, 1) to origin + (18, 18): true where the cell
// figure covers a pixel.
bool CellFigurePixel(int dx, int dy);

// True where a text drawn with its top-left corner at (x, y) covers the pixel (px, py).
bool TextPixel(std::string_view text, int x, int y, int px, int py);

}  // namespace e2e
