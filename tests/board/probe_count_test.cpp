// How many probes the board routines make: every collision and row test reads pixels back, so
// the tests that end early must read no further than the first answer.
#include <gtest/gtest.h>

#include "board/moves.h"
#include "board/rows.h"
#include "board/spawn.h"
#include "board_fixture.h"
#include "case_name.h"

namespace {

std::uint64_t Probes() {
  return screen::OperationCounts().reads;
}

class ProbeCountTest : public BoardTest {};

TEST_F(ProbeCountTest, ADropFromTheBottomRowTestsNoCell) {
  PutPiece(4, 5, 21);
  ASSERT_EQ(Game.PieceBottom, 22);
  const std::uint64_t before = Probes();
  DropOneRow();
  EXPECT_TRUE(Game.Landed);
  EXPECT_EQ(Probes(), before);
}

TEST_F(ProbeCountTest, ABlockedStepStopsAtTheFirstOccupiedCell) {
  // A flat bar in row 10 drops into five newly covered cells, tested in some order. With each of
  // them occupied alone, the test that stops at the first occupied one makes 1, 2, 3, 4 and 5
  // probes, whatever the order: 15 in all.
  PutPiece(1, 5, 10);
  std::uint64_t total = 0;
  for (std::int16_t column = 3; column <= 7; ++column) {
    Occupy(column, 11);
    const std::uint64_t before = Probes();
    DropOneRow();
    total += Probes() - before;
    EXPECT_TRUE(Game.Landed);
    EraseCell(column, 11);
    Game.Landed = false;
  }
  EXPECT_EQ(total, 15u);
  const std::uint64_t before = Probes();
  DropOneRow();
  EXPECT_EQ(Probes() - before, 5u) << "a free drop tests all five new cells";
  EXPECT_FALSE(Game.Landed);
}

struct ScanCase {
  const char* name;
  std::int16_t piece_bottom;
  std::int16_t filled_in_bottom_row;  // columns 0.. occupied in the row PieceBottom
  std::uint64_t probes;
};

class RowScanProbeTest : public ProbeCountTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(RowScanProbeTest, EachRowTestEndsAtItsFirstEmptyCell) {
  const ScanCase c = GetParam();
  Game.Level = 1;
  Game.PieceBottom = c.piece_bottom;
  for (std::int16_t column = 0; column < c.filled_in_bottom_row; ++column) {
    Occupy(column, c.piece_bottom);
  }
  const std::uint64_t before = Probes();
  ClearCompletedRows();
  EXPECT_EQ(Probes() - before, c.probes);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RowScanProbeTest,
    ::testing::Values(
        // Five rows tested, each empty at column 0: one probe a row.
        ScanCase{"EmptyWindow", 22, 0, 5},
        // Row 22 reads occupied up to column 4 and empty at 5: six probes, then four rows.
        ScanCase{"HalfFilledBottom", 22, 5, 6 + 4},
        // PieceBottom 3: row 3 alone.
        ScanCase{"Row3Alone", 3, 0, 1},
        // PieceBottom 2: rows 2, 1 and 0, and no probe above the field.
        ScanCase{"FromRow2UpToRow0", 2, 0, 3}),
    CaseName());

TEST_F(ProbeCountTest, ASpawnStopsProbingAtTheFirstOccupiedCellAndAFreeOneProbesFive) {
  Game.NextKind = 2;
  Game.ShowNext = false;
  PrepareNextPiece();
  std::uint64_t before = Probes();
  PlacePiece();
  EXPECT_FALSE(Game.GameOver);
  EXPECT_EQ(Probes() - before, 5u);

  // The plus sign probes its pivot first.
  Game.PieceState = 2;
  before = Probes();
  PlacePiece();
  EXPECT_TRUE(Game.GameOver);
  EXPECT_EQ(Probes() - before, 1u);
}

}  // namespace
