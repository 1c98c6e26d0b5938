/*
 * Checks the drawing, erasing and probing of single cells pixel by pixel. The screen itself holds
 * the occupancy of the field: a cell counts as taken when its probe pixel is not 0. The tests
 * therefore compare snapshots with the expected figure and make sure that a cell's drawing stays
 * inside its own 20 x 20 square, since a stray pixel could damage a neighbour or the border.
 */
#include "board/field.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "pictures.h"
#include "platform/screen.h"

namespace {

using e2e::CellOriginX;
using e2e::CellOriginY;

// The 20 x 20 square from the cell origin - (1, 1), X for a covered pixel.
std::vector<std::string> FigurePicture() {
  std::vector<std::string> picture;
  for (int dy = 0; dy < 20; ++dy) {
    std::string line;
    for (int dx = 0; dx < 20; ++dx) line += e2e::CellFigurePixel(dx, dy) ? 'X' : '.';
    picture.push_back(line);
  }
  return picture;
}

// The same square as FigurePicture, cut from a snapshot, so that the two compare line by line. The
// indices are not checked: the whole square must lie on the screen.
std::vector<std::string> SquareAt(const screen::Pixels& pixels, int column, int row) {
  std::vector<std::string> picture;
  for (int y = CellOriginY(row) - 1; y < CellOriginY(row) + 19; ++y) {
    std::string line;
    for (int x = CellOriginX(column) - 1; x < CellOriginX(column) + 19; ++x) {
      line += pixels[static_cast<std::size_t>(y * screen::kWidth + x)] != 0 ? 'X' : '.';
    }
    picture.push_back(line);
  }
  return picture;
}

// The far edges are exclusive: the square runs from the origin - 1 to the origin + 18 in both
// directions.
bool InSquare(int x, int y, Square cell) {
  return x >= CellOriginX(cell.column) - 1 && x < CellOriginX(cell.column) + 19 &&
         y >= CellOriginY(cell.row) - 1 && y < CellOriginY(cell.row) + 19;
}

int CoveredPixels(const screen::Pixels& pixels) {
  int covered = 0;
  for (const std::uint8_t pixel : pixels) covered += pixel != 0 ? 1 : 0;
  return covered;
}

// The well's floor and walls as the game set-up draws them.
void DrawBorder() {
  // The pen width is not set here; the walls and floor rely on the 3 from the fixture's SetUp.
  screen::SetColour(14);
  screen::Line(238, 463, 463, 463);
  screen::Line(238, 0, 238, 463);
  screen::Line(463, 0, 463, 463);
}

// Occupy restores PieceState, so a later DrawCell still uses the state the test has chosen.
void FillField() {
  for (std::int16_t row = 0; row <= 22; ++row) {
    for (std::int16_t column = 0; column <= 10; ++column) Occupy(column, row, 9);
  }
}

// Field corners and edges, a preview cell and the PadCell.
const std::vector<Square> kSampleCells = {{0, 0},  {10, 0}, {0, 22},  {10, 22},
                                          {5, 11}, {-7, 9}, {-3, 11}, {14, 4}};

using FieldTest = BoardTest;

TEST_F(FieldTest, GlyphCoversExactlyThePictureInItsSquare) {
  for (const Square cell : kSampleCells) {
    SCOPED_TRACE(testing::Message() << "cell " << cell.column << "," << cell.row);
    screen::Clear();
    Game.PieceState = 6;
    DrawCell(cell.column, cell.row);
    const screen::Pixels pixels = Snapshot();
    EXPECT_EQ(SquareAt(pixels, cell.column, cell.row), FigurePicture());
    // Counted over the whole screen, not just the square: 374 of the square's 400 pixels are
    // covered, and a stray pixel elsewhere would raise the count.
    EXPECT_EQ(CoveredPixels(pixels), 374);
  }
}

TEST_F(FieldTest, GlyphIsElevenSegmentsFromOnePenMove) {
  DrawCell(3, 3);
  EXPECT_EQ(screen::OperationCounts().moves, 1u);
  EXPECT_EQ(screen::OperationCounts().lines, 11u);
}

TEST_F(FieldTest, OnlyTheProbePixelDecidesOccupancy) {
  // With the pen at 1 a line from a point to itself marks a single pixel. A wider pen would reach
  // the probe from neighbouring positions and make them look decisive.
  screen::SetLineWidth(1);
  for (const Square cell : {Square{0, 0}, Square{7, 13}, Square{14, 4}}) {
    for (int y = CellOriginY(cell.row) - 1; y < CellOriginY(cell.row) + 19; ++y) {
      for (int x = CellOriginX(cell.column) - 1; x < CellOriginX(cell.column) + 19; ++x) {
        screen::Clear();
        screen::SetColour(1);
        screen::Line(x, y, x, y);
        const e2e::PixelPlace probe = e2e::ProbePixel(cell.column, cell.row);
        const bool is_probe = x == probe.x && y == probe.y;
        ASSERT_EQ(CellIsEmpty(cell.column, cell.row), !is_probe) << x << "," << y;
      }
    }
  }
}

TEST_F(FieldTest, DrawnCellReadsOccupiedInEveryPieceColourAndErasedReadsEmpty) {
  for (const std::int16_t state : kAllStates) {
    SCOPED_TRACE(testing::Message() << "state " << state);
    Game.PieceState = state;
    DrawCell(4, 7);
    EXPECT_FALSE(CellIsEmpty(4, 7));
    // The probe pixel of cell (4, 7), written out as numbers to check the position apart from the
    // helper.
    EXPECT_EQ(screen::Pixel(328, 142), Game.PieceColours[state]);
    EraseCell(4, 7);
    EXPECT_TRUE(CellIsEmpty(4, 7));
    EXPECT_EQ(CoveredPixels(Snapshot()), 0);
  }
}

TEST_F(FieldTest, DrawingOverAnOccupiedCellLeavesItInTheNewColour) {
  Game.PieceState = 1;
  DrawCell(2, 2);
  Game.PieceState = 9;
  DrawCell(2, 2);
  const screen::Pixels pixels = Snapshot();
  // The same count as for one drawing, and below it one colour throughout: the second figure
  // covers the first completely.
  EXPECT_EQ(CoveredPixels(pixels), 374);
  for (const std::uint8_t pixel : pixels) {
    if (pixel != 0) {
      ASSERT_EQ(pixel, Game.PieceColours[9]);
    }
  }
  EXPECT_FALSE(CellIsEmpty(2, 2));
}

TEST_F(FieldTest, OneCellChangesNothingOutsideItsSquareOnAFullField) {
  DrawBorder();
  FillField();
  Game.PieceState = 4;
  for (const Square cell : kSampleCells) {
    SCOPED_TRACE(testing::Message() << "cell " << cell.column << "," << cell.row);
    // Opens a hole in the full field, so that the drawing has occupied neighbours it could damage.
    // For the samples outside the field there is nothing to erase yet.
    EraseCell(cell.column, cell.row);
    const screen::Pixels before = Snapshot();
    DrawCell(cell.column, cell.row);
    const screen::Pixels drawn = Snapshot();
    for (int y = 0; y < screen::kHeight; ++y) {
      for (int x = 0; x < screen::kWidth; ++x) {
        const auto at = static_cast<std::size_t>(y * screen::kWidth + x);
        if (!InSquare(x, y, cell)) {
          ASSERT_EQ(drawn[at], before[at]) << x << "," << y;
        }
      }
    }
    EraseCell(cell.column, cell.row);
    EXPECT_EQ(Snapshot(), before);
    // Closes the hole again before the next sample.
    Occupy(cell.column, cell.row, 9);
  }
}

TEST_F(FieldTest, ErasingAnEmptyCellOrThePadCellChangesNoPixel) {
  DrawBorder();
  FillField();
  // Makes the cell empty first; the second erase is the one under test. The occupied cells around
  // it would show any pixel erased too far.
  EraseCell(6, 6);
  const screen::Pixels before = Snapshot();
  EraseCell(6, 6);
  EraseCell(kPadCellColumn, kPadCellRow);
  EXPECT_EQ(Snapshot(), before);
}

// Probes are 20 pixels apart, with column 4 at x = 328 and row 7 at y = 142. Columns -1 and 11 are
// thus probed at x = 228 and 468, clear of the walls at 238 and 463, so pixels alone cannot stop a
// piece at the sides. Row 23 is probed at y = 462, which the floor line at 463 covers because it
// is 3 wide.
TEST_F(FieldTest, SideWallsAreInvisibleToProbesAndTheFloorReadsOccupied) {
  DrawBorder();
  FillField();
  for (std::int16_t row = 0; row <= 22; ++row) {
    EXPECT_TRUE(CellIsEmpty(-1, row)) << row;
    EXPECT_TRUE(CellIsEmpty(11, row)) << row;
  }
  for (std::int16_t column = 0; column <= 10; ++column) {
    EXPECT_FALSE(CellIsEmpty(column, 23)) << column;
  }
}

TEST_F(FieldTest, FieldCellsLeaveTheBorderAndItsGapIntact) {
  DrawBorder();
  const screen::Pixels border = Snapshot();
  FillField();
  const screen::Pixels full = Snapshot();
  for (int y = 0; y < screen::kHeight; ++y) {
    for (int x = 0; x < screen::kWidth; ++x) {
      const auto at = static_cast<std::size_t>(y * screen::kWidth + x);
      // The field is 11 columns by 23 rows of 20 pixels: x from 241 to 460 and y from 1 to 460.
      // Outside it, a full field must look just like an empty one.
      const bool field = x >= 241 && x <= 460 && y >= 1 && y <= 460;
      if (!field) {
        ASSERT_EQ(full[at], border[at]) << x << "," << y;
      }
    }
  }
}

}  // namespace
