// The line rule of the graphics screen, on any grid of colour bytes: the screen's framebuffer,
// or the mask a path is stamped from (path_stamp.h).
#pragma once

#include <cstdint>

namespace line_raster {

struct Surface {
  std::uint8_t* data = nullptr;  // rows of `width` bytes, `height` of them
  int width = 0;
  int height = 0;
  std::uint8_t colour = 0;
};

// The one-pixel line between the two points, both included, plus at width 3 two copies shifted
// by one pixel: up and down when the line is at least as wide as tall, else left and right.
// What falls outside the surface is left out.
void Draw(Surface& surface, int line_width, int x1, int y1, int x2, int y2);

}  // namespace line_raster
