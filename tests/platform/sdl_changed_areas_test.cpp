/*
 * Checks that comparing two pictures yields the fewest rectangles that still hold each changed
 * pixel. Each case paints dots onto a copy of a plain picture, and the areas found must equal the
 * listed ones, in number and in order. Changed rows that touch form one area, unchanged rows split
 * them, and beyond eight such runs a single area covers them all.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "case_name.h"
#include "platform/desktop/sdl/changed_areas.h"

namespace {

using letterbox::Rect;
using test_cases::PrintTo;

// A pixel by column and row, from the top left corner at 0, 0.
struct Dot {
  int x = 0;
  int y = 0;
};

struct AreasCase {
  const char* name;
  std::vector<Dot> changed;  // pixels that differ between the two pictures
  // Expected areas as left, top, width, height, listed from the top down.
  std::vector<Rect> areas;
};

class ChangedAreasTest : public ::testing::TestWithParam<AreasCase> {};

TEST_P(ChangedAreasTest, CoverEveryChangedPixelAndNoMore) {
  const AreasCase& test = GetParam();
  auto before = std::make_unique<screen::Pixels>();
  before->fill(3);
  // A copy, so that the dots painted below are the only differences.
  auto now = std::make_unique<screen::Pixels>(*before);
  for (const Dot& dot : test.changed) {
    (*now)[static_cast<std::size_t>(dot.y * screen::kWidth + dot.x)] = 12;
  }
  // Comparing vectors also compares their order, so the right areas in another order would fail.
  EXPECT_EQ(sdl::ChangedAreas(*before, *now), test.areas);
}

// Dot i lies at column 10 * i and row first + every * i. With every at 2, an unchanged row parts
// each dot from the next, so each dot is a run of its own.
std::vector<Dot> OneDotInRows(int first, int count, int every) {
  std::vector<Dot> dots;
  for (int i = 0; i < count; ++i) dots.push_back({10 * i, first + every * i});
  return dots;
}

// In AdjoiningRows the columns run from 18 to 24 and the rows from 100 to 102, hence 7 by 3. Eight
// runs are still listed one by one; the ninth in the last case joins them all: columns 0 to 80 and
// rows 3 to 19, hence 81 by 17.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedAreasTest,
    ::testing::Values(
        AreasCase{"Unchanged", {}, {}}, AreasCase{"OnePixel", {{5, 7}}, {{5, 7, 1, 1}}},
        AreasCase{"TheCorners", {{0, 0}, {639, 479}}, {{0, 0, 1, 1}, {639, 479, 1, 1}}},
        AreasCase{"ARowEndToEnd", {{0, 9}, {639, 9}}, {{0, 9, 640, 1}}},
        // A piece one row lower: rows next to each other make one area as wide as the widest.
        AreasCase{"AdjoiningRows", {{20, 100}, {24, 101}, {18, 102}}, {{18, 100, 7, 3}}},
        // The piece and the score: two areas, the unchanged rows between them not sent.
        AreasCase{"ApartRows",
                  {{200, 50}, {210, 60}, {30, 380}, {60, 385}},
                  {{200, 50, 1, 1}, {210, 60, 1, 1}, {30, 380, 1, 1}, {60, 385, 1, 1}}},
        AreasCase{"AsManyRunsAsSent",
                  OneDotInRows(0, 8, 2),
                  {{0, 0, 1, 1},
                   {10, 2, 1, 1},
                   {20, 4, 1, 1},
                   {30, 6, 1, 1},
                   {40, 8, 1, 1},
                   {50, 10, 1, 1},
                   {60, 12, 1, 1},
                   {70, 14, 1, 1}}},
        AreasCase{"MoreRunsThanSentAreOne", OneDotInRows(3, 9, 2), {{0, 3, 81, 17}}}),
    CaseName());

// The old picture stays as make_unique initialises it, and the fill makes the new one differ in
// every row, which is one run from top to bottom.
TEST(ChangedAreasTest, AWholeNewScreenIsOneArea) {
  auto before = std::make_unique<screen::Pixels>();
  auto now = std::make_unique<screen::Pixels>();
  now->fill(1);
  const std::vector<Rect> whole = {{0, 0, screen::kWidth, screen::kHeight}};
  EXPECT_EQ(sdl::ChangedAreas(*before, *now), whole);
}

}  // namespace
