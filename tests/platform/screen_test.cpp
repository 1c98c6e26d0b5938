/*
 * Checks the drawing surface by reading its pixels back: lines, paths, text, clipping, the record
 * of pen moves, and the counters and listener that report changes. Most expectations are sets of
 * lit points, built by hand or from a simpler drawing and compared whole, so a stray pixel fails
 * as surely as a missing one. Colour, line width, text scale and pen position are state shared by
 * the drawing calls, so the order of the setters matters within a test. The last tests follow the
 * way to the window, where a change count tells a presenter on another thread whether to copy the
 * picture.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "case_name.h"
#include "fixture.h"
#include "platform/shared/font.h"
#include "screen_snapshot.h"

namespace {

using Points = std::set<std::pair<int, int>>;

// Lit means any colour but 0, so drawing in colour 0 takes points out of this set.
Points LitPixels() {
  Points lit;
  for (int y = 0; y < screen::kHeight; ++y) {
    for (int x = 0; x < screen::kWidth; ++x) {
      if (screen::Pixel(x, y) != 0) lit.insert({x, y});
    }
  }
  return lit;
}

// Does not clip: points shifted over an edge stay in the set though the screen could not show
// them, so lines compared this way must keep clear of the edges.
Points Shifted(const Points& points, int dx, int dy) {
  Points out;
  for (const auto& [x, y] : points) out.insert({x + dx, y + dy});
  return out;
}

Points Union(std::initializer_list<Points> parts) {
  Points out;
  for (const Points& part : parts) out.insert(part.begin(), part.end());
  return out;
}

class ScreenTest : public FreshGame {};

struct LineCase {
  const char* name;
  int x1, y1, x2, y2;
  int shift_x, shift_y;  // direction of the two extra copies of a width-3 line
};

class WideLineTest : public ScreenTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(WideLineTest, IsTheThinLinePlusTwoShiftedCopies) {
  const LineCase c = GetParam();
  screen::SetColour(9);
  screen::Line(c.x1, c.y1, c.x2, c.y2);
  // Drawn at the width the test starts with, which has to be 1 for the comparison below.
  const Points thin = LitPixels();
  EXPECT_TRUE(thin.count({c.x1, c.y1}) && thin.count({c.x2, c.y2})) << "both end points drawn";

  // Clear empties the pixels but keeps the colour, so the second line is drawn in 9 again without
  // another SetColour.
  screen::Clear();
  screen::SetLineWidth(3);
  screen::Line(c.x1, c.y1, c.x2, c.y2);
  // For the horizontal case, the 21 points from x 100 to 120 on row 50 come back on rows 49 and
  // 51, 63 in all.
  EXPECT_EQ(LitPixels(), Union({thin, Shifted(thin, c.shift_x, c.shift_y),
                                Shifted(thin, -c.shift_x, -c.shift_y)}));
}

// The copies lie across the longer axis: steep goes 5 across and 30 down, so its copies are left
// and right, while shallow has them above and below. Equal lengths, as in the diagonal and the
// single point, count as horizontal.
INSTANTIATE_TEST_SUITE_P(Lines, WideLineTest,
                         ::testing::Values(LineCase{"horizontal", 100, 50, 120, 50, 0, 1},
                                           LineCase{"horizontal_backwards", 120, 50, 100, 50, 0, 1},
                                           LineCase{"vertical", 30, 10, 30, 40, 1, 0},
                                           LineCase{"vertical_upwards", 30, 40, 30, 10, 1, 0},
                                           LineCase{"diagonal_square", 10, 10, 30, 30, 0, 1},
                                           LineCase{"steep", 10, 10, 15, 40, 1, 0},
                                           LineCase{"shallow", 10, 10, 40, 15, 0, 1},
                                           LineCase{"single_point", 7, 7, 7, 7, 0, 1}),
                         CaseName{});

TEST_F(ScreenTest, ThinLineCoversEveryStepOfItsLongerAxis) {
  screen::SetColour(1);
  screen::Line(10, 10, 40, 15);
  const Points lit = LitPixels();
  // Both ends are included: 40 - 10 + 1 columns with one pixel in each.
  EXPECT_EQ(lit.size(), 31u);
  for (int x = 10; x <= 40; ++x) {
    int per_column = 0;
    for (int y = 10; y <= 15; ++y) per_column += lit.count({x, y}) ? 1 : 0;
    EXPECT_EQ(per_column, 1) << "x " << x;
  }
}

TEST_F(ScreenTest, RelativeLineLeavesThePenAtItsEnd) {
  screen::SetColour(4);
  screen::MoveTo(100, 100);
  screen::LineRel(10, 0);
  screen::LineRel(0, 5);
  screen::LineRel(-3, 0);
  EXPECT_EQ(screen::Pixel(110, 100), 4);
  EXPECT_EQ(screen::Pixel(110, 105), 4);
  EXPECT_EQ(screen::Pixel(107, 105), 4);
  EXPECT_EQ(screen::Pixel(106, 105), 0);
  // The first line has 11 pixels, x 100 to 110. The next two start on a pixel that is already lit,
  // so they add only their lengths, 5 and 3.
  EXPECT_EQ(LitPixels().size(), 11u + 5u + 3u);
}

// A path is drawn at once, from a mask kept of the last one, wherever its pixels all fit on the
// screen; it must cover exactly what its segments drawn one by one cover, off the screen too.
struct PathCase {
  const char* name;
  int line_width;
  // Where the pen stands before the path; the offsets are relative, each starting where the one
  // before ended.
  int x, y;
  std::vector<screen::Offset> path;
};

class PathTest : public ScreenTest, public ::testing::WithParamInterface<PathCase> {};

// Winds inwards within 17 by 17 pixels from its start and ends at (+6, +11), so a pen left at the
// start or at a corner would show in the line drawn after it.
const std::vector<screen::Offset> kSpiral{{17, 0},  {0, 17}, {-17, 0}, {0, -14}, {14, 0}, {0, 11},
                                          {-11, 0}, {0, -8}, {8, 0},   {0, 5},   {-5, 0}};

// Stripes of every colour under the drawing, so that a pixel the path leaves alone shows.
void DrawStripes() {
  screen::SetLineWidth(1);
  for (int y = 0; y < screen::kHeight; ++y) {
    // Gives 1 to 15 and never 0, so that a path drawn in colour 0 differs from every stripe. The
    // width is 1 because a wider stripe would paint over the row before it.
    screen::SetColour(1 + y % 15);
    screen::Line(0, y, screen::kWidth - 1, y);
  }
}

// The case's path at its place, another path, the case's path again elsewhere; then one more
// line from where the pen ended.
template <typename DrawPath>
screen::Pixels DrawCase(const PathCase& c, DrawPath draw_path) {
  // Both ways of drawing must start from the same state; the width and pen position left by an
  // earlier run would otherwise carry over.
  screen::Reset();
  DrawStripes();
  screen::SetLineWidth(c.line_width);
  screen::SetColour(0);
  screen::MoveTo(c.x, c.y);
  draw_path(c.path);
  screen::SetColour(9);
  screen::MoveTo(100, 300);
  // A different path in between replaces the kept mask, so the third drawing cannot rely on the
  // mask from the first.
  draw_path(kSpiral);
  screen::MoveTo(200, 150);
  draw_path(c.path);
  // Starts wherever the path left the pen, so a wrong end position becomes a difference in the
  // pictures.
  screen::LineRel(3, 0);
  return Snapshot();
}

TEST_P(PathTest, CoversWhatItsSegmentsDrawnOneByOneCover) {
  const PathCase& c = GetParam();
  const screen::Pixels one_by_one = DrawCase(c, [](const std::vector<screen::Offset>& path) {
    for (const screen::Offset offset : path) screen::LineRel(offset.dx, offset.dy);
  });
  // Reset, called in DrawCase, starts the operation counts afresh, so the totals of the two runs
  // can be compared directly. The change count runs on through a reset and is compared as a
  // difference.
  const screen::Counts counts = screen::OperationCounts();
  const std::uint64_t changes_before = screen::ChangeCount();
  const screen::Pixels at_once =
      DrawCase(c, [](const std::vector<screen::Offset>& path) { screen::LinesRel(path); });
  EXPECT_TRUE(one_by_one == at_once);
  // A path counts as many lines as it has segments, though it is a single change: the sum below is
  // 1 + 480 + 3 + 1 = 485.
  EXPECT_EQ(screen::OperationCounts().lines, counts.lines);
  // The stripes and the reset, three paths and the last line.
  EXPECT_EQ(screen::ChangeCount() - changes_before, 1u + screen::kHeight + 3u + 1u);
}

// The places lie just inside or outside the limit. At width 3 the spiral at (1, 1) reaches row and
// column 0, and at (621, 461) it reaches 621 + 17 + 1 = 639 and 479, the last pixel. Starting at x
// 0 needs column -1, and at x 625 it needs 643, so those have to be clipped.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathTest,
    ::testing::Values(PathCase{"figure_in_the_middle", 3, 300, 200, kSpiral},
                      PathCase{"figure_thin", 1, 300, 200, kSpiral},
                      PathCase{"figure_at_the_top_left_corner", 3, 1, 1, kSpiral},
                      PathCase{"figure_past_the_left_edge", 3, 0, 100, kSpiral},
                      PathCase{"figure_past_the_right_edge", 3, 625, 100, kSpiral},
                      PathCase{"figure_above_the_top", 3, 300, -5, kSpiral},
                      PathCase{"figure_at_the_bottom_right_corner", 3, 621, 461, kSpiral},
                      PathCase{"figure_past_the_bottom", 3, 300, 470, kSpiral},
                      PathCase{"slanted_segments", 3, 300, 200, {{5, 3}, {-2, 7}, {0, -4}, {9, 9}}},
                      PathCase{"too_large_to_keep", 3, 300, 200, {{100, 0}, {0, 70}, {-30, -20}}},
                      PathCase{"one_point", 3, 300, 200, {{0, 0}}}),
    CaseName{});

TEST_F(ScreenTest, AnEmptyPathChangesNothing) {
  const std::uint64_t changes = screen::ChangeCount();
  screen::LinesRel({});
  EXPECT_EQ(screen::ChangeCount(), changes);
  EXPECT_EQ(screen::OperationCounts().lines, 0u);
}

TEST_F(ScreenTest, PixelReadGivesTheLastColourDrawnAndClearEmptiesAll) {
  screen::SetColour(12);
  // A line whose ends are equal still draws one pixel.
  screen::Line(5, 5, 5, 5);
  EXPECT_EQ(screen::Pixel(5, 5), 12);
  screen::SetColour(3);
  screen::Line(5, 5, 6, 5);
  EXPECT_EQ(screen::Pixel(5, 5), 3);
  screen::SetColour(0);
  screen::Line(5, 5, 5, 5);
  EXPECT_EQ(screen::Pixel(5, 5), 0);
  EXPECT_EQ(screen::Pixel(6, 5), 3);
  screen::Clear();
  EXPECT_TRUE(LitPixels().empty());
}

TEST_F(ScreenTest, DrawingOffTheScreenIsClippedAndReadsGiveZero) {
  screen::SetColour(14);
  screen::SetLineWidth(3);
  screen::Line(-10, 0, 700, 0);
  screen::Line(639, -5, 639, 600);
  for (const auto& [x, y] : LitPixels()) {
    // Width 3 around row 0 covers rows -1 to 1, and around column 639 columns 638 to 640. What is
    // off the screen is dropped and must not wrap round to the opposite side.
    EXPECT_TRUE((y <= 1) || (x >= 638)) << x << "," << y;
  }
  EXPECT_EQ(screen::Pixel(0, 0), 14);
  EXPECT_EQ(screen::Pixel(639, 479), 14);
  EXPECT_EQ(screen::Pixel(-1, 0), 0);
  EXPECT_EQ(screen::Pixel(640, 0), 0);
  EXPECT_EQ(screen::Pixel(0, -1), 0);
  EXPECT_EQ(screen::Pixel(0, 480), 0);
}

TEST_F(ScreenTest, RecentPenMovesKeepTheLastSixteenInOrderWithTheirColours) {
  EXPECT_TRUE(screen::RecentPenMoves().empty());
  for (int i = 0; i < 20; ++i) {
    screen::SetColour(i % 16);
    screen::MoveTo(i, 2 * i);
  }
  std::vector<screen::PenMove> expected;
  // Of twenty moves the first four have dropped out, which leaves 4 to 19, oldest first. Each
  // keeps the colour set at the time of its move, so move 16 has colour 0.
  for (int i = 4; i < 20; ++i) expected.push_back({i, 2 * i, i % 16});
  EXPECT_EQ(screen::RecentPenMoves(), expected);
  screen::Reset();
  EXPECT_TRUE(screen::RecentPenMoves().empty());
}

TEST_F(ScreenTest, TextDrawsTheFontBitsMagnifiedTwice) {
  const std::string text = "Q\x84_";
  screen::SetTextScale(2);
  screen::SetColour(2);
  screen::Text(50, 60, text);
  Points expected;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The cast matters for the byte 0x84, which is negative where char is signed and would not
    // give the right glyph code.
    const font::Glyph glyph = font::GlyphOf(static_cast<std::uint8_t>(text[i]));
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        if (!font::Lit(glyph, column, row)) continue;
        // A character is 8 columns wide, 16 pixels at scale 2. Column 3 of the second character
        // starts at 50 + 16 + 6 = 72, and each lit bit fills a block of 2 by 2.
        const int x = 50 + 16 * static_cast<int>(i) + 2 * column;
        const int y = 60 + 2 * row;
        expected.insert({{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}});
      }
    }
  }
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(LitPixels(), expected);
  for (const auto& [x, y] : expected) ASSERT_EQ(screen::Pixel(x, y), 2);
}

TEST_F(ScreenTest, TextDrawnAgainInBlackRemovesItAndSparesTheRest) {
  screen::SetTextScale(2);
  screen::SetColour(7);
  // At scale 2 the text at y 62 covers rows 62 to 77, so row 70 runs through it.
  screen::Line(0, 70, 639, 70);  // crosses the text
  const Points before = LitPixels();
  screen::SetColour(14);
  screen::Text(0, 62, "ANOTHER (Y/N)");
  screen::SetColour(0);
  screen::Text(0, 62, "ANOTHER (Y/N)");
  const Points after = LitPixels();
  // Only the lit bits of the glyphs are painted, so the line survives between the strokes and no
  // point may be lit that was not lit before the text.
  for (const auto& point : after) EXPECT_TRUE(before.count(point));
  EXPECT_LT(after.size(), before.size()) << "the text's own pixels on the line are black now";
  screen::Clear();
  screen::Text(0, 62, "ANOTHER (Y/N)");
  EXPECT_TRUE(LitPixels().empty()) << "black text on black changes nothing";
}

TEST_F(ScreenTest, CountsAndChangesFollowTheDrawing) {
  const std::uint64_t changes = screen::ChangeCount();
  screen::MoveTo(1, 1);
  screen::SetColour(5);
  EXPECT_EQ(screen::ChangeCount(), changes) << "a pen move or a colour changes no pixel";
  screen::LineRel(3, 0);
  screen::Text(0, 0, "A");
  screen::Clear();
  const screen::Counts counts = screen::OperationCounts();
  EXPECT_EQ(counts.moves, 1u);
  EXPECT_EQ(counts.lines, 1u);
  EXPECT_EQ(counts.texts, 1u);
  EXPECT_EQ(counts.clears, 1u);
  // The line, the text and the clear each add one, however many pixels they touch.
  EXPECT_EQ(screen::ChangeCount(), changes + 3);
}

// The window sleeps until the listener rings, so a change it missed would never be shown.
TEST_F(ScreenTest, TheChangeListenerHearsEveryChangeOfThePixelsAndNothingElse) {
  // Static, so that the listener can reach it without capturing anything; set to 0 again below
  // because it outlives a single run of the test.
  static std::atomic<int> heard{0};
  heard = 0;
  screen::SetChangeListener([] { ++heard; });
  const std::uint64_t changes = screen::ChangeCount();
  screen::MoveTo(1, 1);
  screen::SetColour(5);
  (void)screen::Pixel(1, 1);
  EXPECT_EQ(heard, 0) << "a pen move, a colour or a read changes no pixel";
  screen::LineRel(3, 0);
  screen::Text(0, 0, "A");
  screen::Clear();
  screen::Reset();
  EXPECT_EQ(heard, 4);
  EXPECT_EQ(screen::ChangeCount(), changes + 4);
  // Taken away before the test ends, so that drawing in later tests does not ring it.
  screen::SetChangeListener(nullptr);
  screen::Line(2, 2, 5, 5);
  EXPECT_EQ(heard, 4) << "no listener once it is taken away";
}

TEST_F(ScreenTest, CopyIfChangedCopiesOnlyAfterAChange) {
  screen::Pixels copy{};
  std::uint64_t seen = 0;
  screen::SetColour(6);
  screen::Line(2, 3, 2, 3);
  // The call also brings seen up to date, which is why the same call right after it returns false
  // until something else is drawn.
  ASSERT_TRUE(screen::CopyIfChanged(seen, copy));
  // Pixels are stored row by row: (2, 3) is at 3 * 640 + 2 = 1922.
  EXPECT_EQ(copy[3 * screen::kWidth + 2], 6);
  EXPECT_FALSE(screen::CopyIfChanged(seen, copy));
  screen::Line(4, 3, 4, 3);
  EXPECT_TRUE(screen::CopyIfChanged(seen, copy));
  EXPECT_EQ(copy[3 * screen::kWidth + 4], 6);
}

// The window presents from the main thread while the game draws on its own; the sanitizer
// builds see every access.
TEST_F(ScreenTest, ThePresenterCanCopyWhileTheGameDraws) {
  std::atomic<bool> drawing{true};
  std::atomic<int> copies{0};
  std::thread game([&] {
    screen::SetLineWidth(3);
    // Draws on until the presenter has copied at least once, however the threads are scheduled.
    for (int i = 0; i < 2000 || copies.load() == 0; ++i) {
      screen::SetColour(1 + i % 15);
      // The squares start at x 242 to 442 and y 2 to 442 and are 17 long, so they stay on the
      // screen even at width 3.
      screen::MoveTo(242 + 20 * (i % 11), 2 + 20 * (i % 23));
      screen::LineRel(17, 0);
      screen::LineRel(0, 17);
      (void)screen::Pixel(248, 2);
    }
    drawing = false;
  });
  screen::Pixels copy{};
  std::uint64_t seen = 0;
  // Cannot spin for ever: the game thread stops once it has done its 2000 rounds and seen at least
  // one copy, and this loop makes that copy.
  while (drawing) {
    if (screen::CopyIfChanged(seen, copy)) ++copies;
  }
  game.join();
  // The game may have drawn between the last copy and the end of the loop. After the join nothing
  // draws any more, so this copy is final; if it returns false, copy already holds the last
  // picture.
  screen::CopyIfChanged(seen, copy);
  for (int y = 0; y < screen::kHeight; ++y) {
    for (int x = 0; x < screen::kWidth; ++x) {
      ASSERT_EQ(copy[static_cast<std::size_t>(y * screen::kWidth + x)], screen::Pixel(x, y))
          << "the last copy is the last picture";
    }
  }
}

}  // namespace
