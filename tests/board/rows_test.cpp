/*
 * Checks what ClearCompletedRows does once a piece has landed: it looks for a full row near
 * Game.PieceBottom, sweeps and pays for cells, speeds the game up, sounds a tone and redraws the
 * score. The tests build a field of occupied cells on the screen, set the parts of Game that the
 * routine works with, and compare cells, pixels, Game and the headless sound and pause logs
 * afterwards. Screen, logs and Game carry over from one call to the next, so a test that loops
 * over cases must put back whatever its next case relies on.
 */
#include "board/rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "case_name.h"
#include "game_state.h"
#include "headless/controls.h"
#include "platform/screen.h"

namespace {

using test_cases::PrintTo;

constexpr std::int32_t kUnits = 10;
// Busy-wait iterations per calibration unit. With kUnits the clearing tone lasts 3 x 10 x 1800 =
// 54000 iterations, and both pauses together take 4 x 10 x 1800 = 72000.
constexpr std::uint64_t kIterationsPerUnit = 1800;

void FillRow(std::int16_t row) {
  for (std::int16_t column = 0; column <= 10; ++column) Occupy(column, row, 12);
}

bool Occupied(std::int16_t column, std::int16_t row) {
  return !CellIsEmpty(column, row);
}

int OccupiedCells() {
  int cells = 0;
  for (std::int16_t row = 0; row <= 22; ++row) {
    for (std::int16_t column = 0; column <= 10; ++column) cells += Occupied(column, row) ? 1 : 0;
  }
  return cells;
}

// Starts at level 1, where a sweep of n cells pays n x (n + 1) / 2, and with speed values that a
// clearing visibly changes.
class RowsTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    Game.Level = 1;
    Game.SpeedValue = 90;
    Game.StepDelay = 90;
    Game.CalibrationUnits = kUnits;
    Game.SoundOn = true;
  }

  // A clearing multiplies SpeedValue by 0.985, so anything but 90 means a full row was found, even
  // one whose sweep erases nothing. This holds only if SpeedValue was 90 before the call.
  bool Cleared() const { return Game.SpeedValue != 90; }
};

struct ScanCase {
  std::int16_t piece_bottom;
  std::int16_t full_row;
  bool found;
};

// With PieceBottom at 3 or more the scan covers at most five rows and does not go above row 3:
// from 22 it reads rows 22 to 18, and from 6 only rows 6 to 3, so a full row 2 goes unseen. With
// PieceBottom 2 it reads rows 2, 1 and 0 instead.
TEST_F(RowsTest, ScanLooksAtTheFiveRowsUpFromThePieceBottomBelowRowTwo) {
  const std::vector<ScanCase> cases = {
      {22, 22, true}, {22, 18, true}, {22, 17, false}, {22, 21, true},
      {10, 6, true},  {10, 5, false}, {7, 3, true},    {6, 2, false},
      {4, 3, true},   {4, 2, false},  {3, 3, true},    {3, 2, false},
      {2, 2, true},   {2, 1, true},   {2, 0, true},    {10, 11, false},
  };
  for (const ScanCase& scan : cases) {
    SCOPED_TRACE(testing::Message()
                 << "bottom " << scan.piece_bottom << ", full row " << scan.full_row);
    headless::Reset();
    screen::SetTextScale(2);
    Game.SpeedValue = 90;
    Game.Score = 0;
    Game.ScoreText.Assign("");
    Game.PieceBottom = scan.piece_bottom;
    FillRow(scan.full_row);
    ClearCompletedRows();
    EXPECT_EQ(Cleared(), scan.found);
    EXPECT_EQ(headless::ToneEvents().size(), scan.found ? 2u : 0u);
    // The sweep ends at row 2, so a full row 0 or 1 is found but keeps its 11 cells and pays
    // nothing. Any other full row pays 1 + 2 + ... + 11 = 66 at level 1.
    const bool swept = scan.found && scan.full_row >= 2;
    EXPECT_EQ(OccupiedCells(), swept ? 0 : 11);
    EXPECT_EQ(Game.Score, swept ? 66 : 0);
  }
}

// The cells of `row` from `first` to `last`.
std::vector<Square> RowPart(std::int16_t row, std::int16_t first, std::int16_t last) {
  std::vector<Square> cells;
  for (std::int16_t column = first; column <= last; ++column) cells.push_back({column, row});
  return cells;
}

std::vector<Square> Joined(std::vector<Square> cells, const std::vector<Square>& more) {
  cells.insert(cells.end(), more.begin(), more.end());
  return cells;
}

// The occupied field cells, top row first.
std::vector<Square> OccupiedSquares() {
  // Vectors compare element by element, so the expected cells in SweepCase::left must follow this
  // same order: by row, then by column.
  std::vector<Square> squares;
  for (std::int16_t row = 0; row <= 22; ++row) {
    for (std::int16_t column = 0; column <= 10; ++column) {
      if (Occupied(column, row)) squares.push_back({column, row});
    }
  }
  return squares;
}

struct SweepCase {
  const char* name;
  std::int16_t level;
  std::int16_t piece_bottom;
  std::vector<std::int16_t> full_rows;
  std::vector<Square> cells;  // occupied besides the full rows
  // Needs 32 bits, since the largest case pays 241164.
  std::int32_t pay;           // n erased cells pay Level x n x (n + 1) / 2
  std::vector<Square> left;   // top row first
};

class SweepTest : public RowsTest, public ::testing::WithParamInterface<SweepCase> {};

// One clearing: every occupied cell from the full row up to row 2 is erased and paid, growing
// by Level a cell; rows 0 and 1 and the cells below the full row stay.
TEST_P(SweepTest, WipesFromTheFullRowUpToRowTwo) {
  const SweepCase& sweep = GetParam();
  Game.Level = sweep.level;
  Game.PieceBottom = sweep.piece_bottom;
  for (const std::int16_t row : sweep.full_rows) FillRow(row);
  for (const Square cell : sweep.cells) Occupy(cell.column, cell.row);
  ClearCompletedRows();
  EXPECT_EQ(Game.Score, sweep.pay);
  EXPECT_EQ(OccupiedSquares(), sweep.left);
  // Several full rows still make one clearing, because the sweep from the lowest one takes those
  // above with it. A second factor of 0.985 or a second pair of tone events would mean the rows
  // were handled one by one.
  EXPECT_DOUBLE_EQ(Game.SpeedValue, 90 * 0.985) << "one speed-up";
  EXPECT_EQ(headless::ToneEvents().size(), 2u) << "one tone";
}

// Two sums worked out: three full rows and nine more cells are 42 cells, and 3 x 42 x 43 / 2 =
// 2709. Rows 10 and 8 with the cells at (2, 9) and (6, 3) are 24 cells, which pay 300 at level 1,
// while the cell in row 1 stays.
INSTANTIATE_TEST_SUITE_P(
    Sweeps, SweepTest,
    ::testing::Values(
        // 11 + 2 cells in rows 2 to 22; the two in rows 0 and 1 stay.
        SweepCase{"UpToRowTwoOnly",
                  2,
                  22,
                  {22},
                  {{3, 10}, {7, 2}, {4, 0}, {9, 1}},
                  2 * 13 * 14 / 2,
                  {{4, 0}, {9, 1}}},
        // Row 15 is the lowest full row of the window; 11 + 11 + 9 cells above.
        SweepCase{"CellsBelowTheFullRowStay",
                  3,
                  17,
                  {15, 14},
                  Joined(RowPart(5, 0, 8), {{0, 16}, {10, 17}, {5, 22}}),
                  3 * 31 * 32 / 2,
                  {{0, 16}, {10, 17}, {5, 22}}},
        SweepCase{"FortyTwoCellsAtLevelThree", 3, 22, {22, 21, 20}, RowPart(5, 1, 9), 2709, {}},
        // Row 10 is found first; the sweep takes row 8 with it.
        SweepCase{"LowestFullRowFirstAndTheOneAboveWithIt",
                  1,
                  10,
                  {10, 8},
                  {{2, 9}, {6, 3}, {1, 1}},
                  24 * 25 / 2,
                  {{1, 1}}},
        // Every cell of rows 2 to 22 at level 9: the last of the 231 costs 2079, and 241164 in
        // all; the cells of rows 0 and 1 stay.
        SweepCase{"EveryCellUpToRowTwoAtLevelNine",
                  9,
                  22,
                  {22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2},
                  {{0, 0}, {10, 1}},
                  9 * 231 * 232 / 2,
                  {{0, 0}, {10, 1}}},
        // The flat bar never left row 2.
        SweepCase{"RowTwoUnderAFlatBarAlone", 1, 2, {2}, {{0, 0}, {10, 1}}, 66, {{0, 0}, {10, 1}}}),
    CaseName{});

TEST_F(RowsTest, FullRowAboveRowTwoSpeedsUpButSweepsAndPaysNothing) {
  for (const std::int16_t full_row : {std::int16_t{1}, std::int16_t{0}}) {
    SCOPED_TRACE(testing::Message() << "full row " << full_row);
    // The full row of the previous pass survives its clearing, so it has to be wiped or the cell
    // count would be 22.
    screen::Clear();
    Game.SpeedValue = 90;
    Game.Score = 50;
    Game.PieceBottom = 2;
    FillRow(full_row);
    ClearCompletedRows();
    EXPECT_EQ(OccupiedCells(), 11);
    EXPECT_EQ(Game.Score, 50);
    EXPECT_DOUBLE_EQ(Game.SpeedValue, 90 * 0.985);
  }
}

// The factor is applied to the unrounded SpeedValue, and StepDelay is rounded from the result:
// 88.65, 87.32 and 86.01 give 89, 87 and 86. Compounding the rounded delay would give 88 in the
// second step, from 89 x 0.985 = 87.67.
TEST_F(RowsTest, SpeedUpRoundsStepDelayAndCompounds) {
  Game.PieceBottom = 22;
  double expected = 90;
  for (int clearing = 1; clearing <= 3; ++clearing) {
    FillRow(22);
    ClearCompletedRows();
    expected *= 0.985;
    EXPECT_DOUBLE_EQ(Game.SpeedValue, expected);
    EXPECT_EQ(Game.StepDelay, std::lround(expected));
  }
  Game.SpeedValue = 90;
  FillRow(22);
  ClearCompletedRows();
  EXPECT_DOUBLE_EQ(Game.SpeedValue, 88.65);
  EXPECT_EQ(Game.StepDelay, 89);
}

TEST_F(RowsTest, ClearingToneAndPausesAreTakenWithAndWithoutSound) {
  for (const bool sound : {true, false}) {
    SCOPED_TRACE(testing::Message() << "sound " << sound);
    // Event times are expected to count from 0 in both passes, so the log of the first must not
    // carry over.
    headless::Reset();
    Game.SoundOn = sound;
    Game.PieceBottom = 22;
    FillRow(22);
    ClearCompletedRows();
    std::vector<headless::ToneEvent> expected;
    // Only the switch-on depends on the sound setting. The switch-off and both pauses are expected
    // either way, so a muted clearing takes just as long.
    if (sound) expected.push_back({1194, 0});
    expected.push_back({0, 3 * kUnits * kIterationsPerUnit});
    const std::vector<headless::ToneEvent> tones = headless::ToneEvents();
    ASSERT_EQ(tones.size(), expected.size());
    for (std::size_t i = 0; i < tones.size(); ++i) {
      EXPECT_EQ(tones[i].hertz, expected[i].hertz);
      EXPECT_EQ(tones[i].at_iteration, expected[i].at_iteration);
    }
    EXPECT_EQ(headless::BusyIterations(), 4 * kUnits * kIterationsPerUnit);
    EXPECT_EQ(headless::BusyCalls().size(), 2u);
  }
}

TEST_F(RowsTest, LandingWithoutAFullRowOnlyRedrawsTheScore) {
  Game.PieceBottom = 22;
  Game.Score = 321;
  // Column 10 stays empty, which leaves the row one cell short of full.
  for (std::int16_t column = 0; column < 10; ++column) Occupy(column, 22);
  Occupy(4, 21);
  ClearCompletedRows();
  EXPECT_EQ(OccupiedCells(), 11);
  EXPECT_EQ(Game.Score, 321);
  EXPECT_EQ(Game.SpeedValue, 90);
  EXPECT_EQ(Game.StepDelay, 90);
  EXPECT_TRUE(headless::ToneEvents().empty());
  EXPECT_TRUE(headless::BusyCalls().empty());
  EXPECT_EQ(Game.ScoreText.View(), "321");
}

// The screen with nothing but a number at the score's place, in light grey. Leaves the screen
// cleared.
screen::Pixels ScreenWithScore(const std::string& text) {
  screen::Clear();
  screen::SetColour(7);
  screen::Text(30, 380, text);
  const screen::Pixels pixels = Snapshot();
  screen::Clear();
  return pixels;
}

// The number shown is the score with the sweep's pay: the redraw comes after the sweep.
TEST_F(RowsTest, ScoreShownAfterAClearingIncludesThePay) {
  // Taken before the row is filled, because ScreenWithScore clears the screen and would erase it.
  const screen::Pixels expected = ScreenWithScore("166");
  Game.Score = 100;
  Game.PieceBottom = 22;
  FillRow(22);
  ClearCompletedRows();
  EXPECT_EQ(Game.ScoreText.View(), "166");
  EXPECT_EQ(Snapshot(), expected) << "the well swept empty and 166 at the score's place";
}

// The screen is not cleared between landings, so each number must remove the one before it. Going
// from 12345 to 7, or from the eleven characters of the smallest value to 88, would leave old
// digits behind if only the new text were drawn.
TEST_F(RowsTest, ScoreRedrawBlackensTheOldNumberFirst) {
  struct Landing {
    std::int32_t score;
    std::string text;
  };
  // The smallest 32-bit value is written as a subtraction because 2147483648 does not fit in an
  // int literal.
  const std::vector<Landing> landings = {
      {0, "0"},   {12345, "12345"}, {7, "7"}, {-42, "-42"}, {-2147483647 - 1, "-2147483648"},
      {88, "88"},
  };
  std::vector<screen::Pixels> expected;
  for (const Landing& landing : landings) expected.push_back(ScreenWithScore(landing.text));
  Game.PieceBottom = 12;
  for (std::size_t i = 0; i < landings.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "score " << landings[i].score);
    Game.Score = landings[i].score;
    ClearCompletedRows();
    EXPECT_EQ(Game.ScoreText.View(), landings[i].text);
    EXPECT_EQ(Snapshot(), expected[i]);
  }
}

}  // namespace
