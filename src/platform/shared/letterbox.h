// Where the 640 x 480 screen goes in the window: square pixels, an integer scale whenever the
// area is at least the screen's size, black bars around it. Pure, so the tests see the same
// arithmetic as the window.
#pragma once

#include <algorithm>

#include "platform/screen.h"

namespace letterbox {

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const Rect&) const = default;
};

// The largest integer scale at which the whole screen fits an area of this size; at least 1.
inline int FittingScale(int area_width, int area_height) {
  return std::max(1, std::min(area_width / screen::kWidth, area_height / screen::kHeight));
}

// The screen's rectangle, centred in an output of this size. An output smaller than the screen
// gets the largest picture of the screen's shape that fits.
inline Rect Letterbox(int output_width, int output_height) {
  Rect r;
  if (output_width >= screen::kWidth && output_height >= screen::kHeight) {
    const int scale = FittingScale(output_width, output_height);
    r.w = screen::kWidth * scale;
    r.h = screen::kHeight * scale;
  } else if (output_width * screen::kHeight <= output_height * screen::kWidth) {
    r.w = output_width;
    r.h = r.w * screen::kHeight / screen::kWidth;
  } else {
    r.h = output_height;
    r.w = r.h * screen::kWidth / screen::kHeight;
  }
  r.x = (output_width - r.w) / 2;
  r.y = (output_height - r.h) / 2;
  return r;
}

}  // namespace letterbox
