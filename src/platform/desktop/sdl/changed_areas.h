// Where two pictures of the screen differ, as a few rectangles: each run of rows in which some
// pixel changed, from its leftmost to its rightmost change. A fall step changes the piece's rows
// and perhaps the score's, so the window sends those to the display and not the whole screen.
// Pure, so that the tests check the rectangles the window sends.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/screen.h"
#include "platform/shared/letterbox.h"

namespace sdl {
namespace changed_areas {

// More rectangles than this cost the X server more requests than the pixels they spare.
inline constexpr std::size_t kMostAreas = 8;

struct Columns {
  int first = 0;
  int last = -1;  // none
};

inline Columns ChangedColumns(const std::uint8_t* before, const std::uint8_t* now) {
  if (std::memcmp(before, now, screen::kWidth) == 0) return {};
  Columns columns;
  while (before[columns.first] == now[columns.first]) ++columns.first;
  columns.last = screen::kWidth - 1;
  while (before[columns.last] == now[columns.last]) --columns.last;
  return columns;
}

}  // namespace changed_areas

// Top to bottom, none overlapping; every pixel that differs lies in one of them. Empty when the
// pictures are the same. More runs than a window would send one by one come back as one
// rectangle around them all.
inline std::vector<letterbox::Rect> ChangedAreas(const screen::Pixels& before,
                                                 const screen::Pixels& now) {
  std::vector<letterbox::Rect> areas;
  bool in_run = false;
  for (int y = 0; y < screen::kHeight; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * screen::kWidth;
    const changed_areas::Columns changed =
        changed_areas::ChangedColumns(before.data() + row, now.data() + row);
    if (changed.last < 0) {
      in_run = false;
      continue;
    }
    if (!in_run) {
      areas.push_back({changed.first, y, changed.last - changed.first + 1, 1});
      in_run = true;
      continue;
    }
    letterbox::Rect& area = areas.back();
    const int right = std::max(area.x + area.w, changed.last + 1);
    area.x = std::min(area.x, changed.first);
    area.w = right - area.x;
    area.h = y - area.y + 1;
  }
  if (areas.size() <= changed_areas::kMostAreas) return areas;
  letterbox::Rect all = areas.front();
  int right = all.x + all.w;
  for (const letterbox::Rect& area : areas) {
    all.x = std::min(all.x, area.x);
    right = std::max(right, area.x + area.w);
  }
  all.w = right - all.x;
  all.h = areas.back().y + areas.back().h - all.y;
  return {all};
}

}  // namespace sdl
