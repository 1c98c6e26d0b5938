/*
 * Rasterises lines onto a grid of colour bytes, clipped at its edges. Draw sends the line and any
 * shifted copies through OnePixelLine, which hands rows and columns to StraightLine and steps
 * through the rest with Plot. End points may lie outside the surface.
 */
#include "platform/shared/line_raster.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace line_raster {
namespace {

void Plot(Surface& s, int x, int y) {
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return;
  s.data[static_cast<std::ptrdiff_t>(y) * s.width + x] = s.colour;
}

// A row or a column, most of what the game draws: filled as a run of pixels, the very ones the
// stepping of OnePixelLine would plot.
void StraightLine(Surface& s, int x1, int y1, int x2, int y2) {
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), s.width - 1);
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), s.height - 1);
  // A line wholly outside leaves its bounds crossed: at width 640, x from 700 to 800 gives left
  // 700 and right 639.
  if (left > right || top > bottom) return;
  std::uint8_t* pixel = s.data + static_cast<std::ptrdiff_t>(top) * s.width + left;
  if (top == bottom) {
    std::fill_n(pixel, right - left + 1, s.colour);
    return;
  }
  for (int y = top; y <= bottom; ++y, pixel += s.width) *pixel = s.colour;
}

void OnePixelLine(Surface& s, int x1, int y1, int x2, int y2) {
  if (x1 == x2 || y1 == y2) {
    StraightLine(s, x1, y1, x2, y2);
    return;
  }
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int step_x = x1 < x2 ? 1 : -1;
  const int step_y = y1 < y2 ? 1 : -1;
  // Bresenham's error term, with dy kept negative. From (0,0) to (3,1) it starts at 3 - 1 = 2, and
  // the loop plots (0,0), (1,0), (2,1), (3,1). Both tests below use the value doubled before
  // either step, so one turn may move diagonally.
  int error = dx + dy;
  for (;;) {
    Plot(s, x1, y1);
    if (x1 == x2 && y1 == y2) return;
    const int doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      x1 += step_x;
    }
    if (doubled <= dx) {
      error += dx;
      y1 += step_y;
    }
  }
}

}  // namespace

void Draw(Surface& surface, int line_width, int x1, int y1, int x2, int y2) {
  OnePixelLine(surface, x1, y1, x2, y2);
  if (line_width != 3) return;
  const bool wide = std::abs(x2 - x1) >= std::abs(y2 - y1);
  const int shift_x = wide ? 0 : 1;
  const int shift_y = wide ? 1 : 0;
  OnePixelLine(surface, x1 - shift_x, y1 - shift_y, x2 - shift_x, y2 - shift_y);
  OnePixelLine(surface, x1 + shift_x, y1 + shift_y, x2 + shift_x, y2 + shift_y);
}

}  // namespace line_raster
