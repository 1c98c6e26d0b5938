/*
 * Keeps the pixels of one path as a byte mask and blends that mask into the framebuffer in a given
 * colour. Draw has Make rebuild the mask when the path or line width differs from the last call,
 * then checks that it fits at the wanted place. A false return leaves the framebuffer untouched,
 * so the caller can draw the lines itself.
 */
#include "platform/shared/path_stamp.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/shared/line_raster.h"

namespace path_stamp {
namespace {

constexpr int kWord = 8;
// A cell figure is 20 pixels square; a path this much larger is drawn line by line.
constexpr int kLargestSide = 64;

}  // namespace

void PathStamp::Make(std::span<const screen::Offset> path, int line_width) {
  path_.assign(path.begin(), path.end());
  line_width_ = line_width;
  // Emptied first, so that the early return for a large path leaves the mark by which Draw refuses
  // it; the path stays remembered and is not measured again.
  mask_.clear();
  int x = 0;
  int y = 0;
  int min_x = 0;
  int max_x = 0;
  int min_y = 0;
  int max_y = 0;
  for (const screen::Offset offset : path) {
    x += offset.dx;
    y += offset.dy;
    min_x = std::min(min_x, x);
    max_x = std::max(max_x, x);
    min_y = std::min(min_y, y);
    max_y = std::max(max_y, y);
  }
  const int margin = line_width == 3 ? 1 : 0;
  left_ = min_x - margin;
  top_ = min_y - margin;
  width_ = max_x - min_x + 1 + 2 * margin;
  height_ = max_y - min_y + 1 + 2 * margin;
  if (width_ > kLargestSide || height_ > kLargestSide) return;
  // A width of 22 becomes 29 / 8 * 8 = 24. The extra columns stay zero and change nothing on
  // screen.
  row_bytes_ = (width_ + kWord - 1) / kWord * kWord;
  mask_.assign(static_cast<std::size_t>(row_bytes_ * height_), 0);
  line_raster::Surface surface{mask_.data(), row_bytes_, height_, 0xFF};
  // The path's start within the mask: with left_ at -6 it is column 6.
  x = -left_;
  y = -top_;
  for (const screen::Offset offset : path) {
    line_raster::Draw(surface, line_width, x, y, x + offset.dx, y + offset.dy);
    x += offset.dx;
    y += offset.dy;
  }
}

bool PathStamp::Draw(screen::Pixels& pixels, std::span<const screen::Offset> path, int line_width,
                     int x, int y, std::uint8_t colour) {
  if (line_width != line_width_ ||
      !std::equal(path.begin(), path.end(), path_.begin(), path_.end()))
    Make(path, line_width);
  if (mask_.empty()) return false;
  const int left = x + left_;
  const int top = y + top_;
  if (left < 0 || top < 0 || left + width_ > screen::kWidth || top + height_ > screen::kHeight) {
    return false;
  }
  // A row's last word may reach past the screen's right edge into the next row, where its mask
  // is clear; past the framebuffer's end it may not reach at all.
  const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(top) * screen::kWidth + left;
  const std::ptrdiff_t last_row = first + static_cast<std::ptrdiff_t>(height_ - 1) * screen::kWidth;
  if (last_row + row_bytes_ > static_cast<std::ptrdiff_t>(pixels.size())) return false;
  // Repeats the colour in all eight bytes: 4 becomes 0x0404040404040404.
  const std::uint64_t fill = 0x0101010101010101ULL * colour;
  for (int row = 0; row < height_; ++row) {
    std::uint8_t* shown = pixels.data() + first + static_cast<std::ptrdiff_t>(row) * screen::kWidth;
    const std::uint8_t* covered = mask_.data() + static_cast<std::ptrdiff_t>(row) * row_bytes_;
    for (int i = 0; i < row_bytes_; i += kWord) {
      std::uint64_t word = 0;
      std::uint64_t mask = 0;
      // Copied with memcpy because `shown` may start at any column and so need not be aligned for
      // a word.
      std::memcpy(&word, shown + i, kWord);
      std::memcpy(&mask, covered + i, kWord);
      // Mask bytes are 0 or 0xFF, so each pixel is either kept or replaced whole, whatever the
      // machine's byte order.
      word = (word & ~mask) | (fill & mask);
      std::memcpy(shown + i, &word, kWord);
    }
  }
  return true;
}

}  // namespace path_stamp
