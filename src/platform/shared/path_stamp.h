// A path drawn again and again at other places, as the board draws its cell figure thousands of
// times a game, covers the same pixels each time, shifted: they are found once, as a mask
// around the path's start, and laid on the framebuffer eight pixels at a time. Checking a
// recorded game is mostly drawing its figures, so this is what it costs.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/screen.h"

namespace path_stamp {

class PathStamp {
 public:
  // Draws `path` from (x, y) in `colour`, every pixel the lines of line_raster would draw for
  // its segments one after another, and returns true. Returns false and draws nothing where the
  // path's pixels would not all lie on the screen, or the path is too large to keep.
  bool Draw(screen::Pixels& pixels, std::span<const screen::Offset> path, int line_width, int x,
            int y, std::uint8_t colour);

 private:
  void Make(std::span<const screen::Offset> path, int line_width);

  std::vector<screen::Offset> path_;
  int line_width_ = 0;
  int left_ = 0;  // the mask's top-left corner, from the path's start
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  int row_bytes_ = 0;               // width_ rounded up to whole words
  std::vector<std::uint8_t> mask_;  // 0xFF where the path covers; empty for a path not kept
};

}  // namespace path_stamp
