#include "board/rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "game_state.h"
#include "platform/headless/headless.h"
#include "platform/screen.h"

namespace {

constexpr std::int32_t kUnits = 10;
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

  bool Cleared() const { return Game.SpeedValue != 90; }
};

struct ScanCase {
  std::int16_t piece_bottom;
  std::int16_t full_row;
  bool found;
};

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
    const bool swept = scan.found && scan.full_row >= 2;
    EXPECT_EQ(OccupiedCells(), swept ? 0 : 11);
    EXPECT_EQ(Game.Score, swept ? 66 : 0);
  }
}

TEST_F(RowsTest, SweepWipesEverythingUpToRowTwoAndPaysAGrowingPrice) {
  Game.Level = 2;
  Game.PieceBottom = 22;
  FillRow(22);
  for (const Square cell : {Square{3, 10}, Square{7, 2}, Square{4, 0}, Square{9, 1}}) {
    Occupy(cell.column, cell.row);
  }
  ClearCompletedRows();
  EXPECT_EQ(Game.Score, 2 * 91);
  EXPECT_EQ(OccupiedCells(), 2);
  EXPECT_TRUE(Occupied(4, 0));
  EXPECT_TRUE(Occupied(9, 1));
}

TEST_F(RowsTest, CellsBelowTheFullRowStay) {
  Game.Level = 3;
  Game.PieceBottom = 17;
  FillRow(15);
  FillRow(14);
  Occupy(0, 16);
  Occupy(10, 17);
  Occupy(5, 22);
  for (std::int16_t column = 0; column < 9; ++column) Occupy(column, 5);
  ClearCompletedRows();
  EXPECT_EQ(Game.Score, 3 * 31 * 32 / 2);
  EXPECT_EQ(OccupiedCells(), 3);
  EXPECT_TRUE(Occupied(0, 16));
  EXPECT_TRUE(Occupied(10, 17));
  EXPECT_TRUE(Occupied(5, 22));
}

TEST_F(RowsTest, FortyTwoCellsAtLevelThreePay2709) {
  Game.Level = 3;
  Game.PieceBottom = 22;
  FillRow(22);
  FillRow(21);
  FillRow(20);
  for (std::int16_t column = 1; column <= 9; ++column) Occupy(column, 5);
  ClearCompletedRows();
  EXPECT_EQ(Game.Score, 2709);
  EXPECT_EQ(OccupiedCells(), 0);
}

TEST_F(RowsTest, LowestFullRowIsHandledOnceWithOneSpeedUpAndOneTone) {
  Game.PieceBottom = 10;
  FillRow(10);
  FillRow(8);
  Occupy(2, 9);
  Occupy(6, 3);
  Occupy(1, 1);
  ClearCompletedRows();
  EXPECT_EQ(OccupiedCells(), 1);
  EXPECT_TRUE(Occupied(1, 1));
  EXPECT_EQ(Game.Score, 24 * 25 / 2);
  EXPECT_DOUBLE_EQ(Game.SpeedValue, 90 * 0.985);
  EXPECT_EQ(headless::ToneEvents().size(), 2u);
}

TEST_F(RowsTest, FullRowAboveRowTwoSpeedsUpButSweepsAndPaysNothing) {
  for (const std::int16_t full_row : {std::int16_t{1}, std::int16_t{0}}) {
    SCOPED_TRACE(testing::Message() << "full row " << full_row);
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

TEST_F(RowsTest, FullRowTwoUnderAFlatBarIsSweptAloneAndRowsZeroAndOneKeepTheirCells) {
  Game.PieceBottom = 2;
  FillRow(2);
  Occupy(0, 0);
  Occupy(10, 1);
  ClearCompletedRows();
  EXPECT_EQ(OccupiedCells(), 2);
  EXPECT_EQ(Game.Score, 66);
}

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
    headless::Reset();
    Game.SoundOn = sound;
    Game.PieceBottom = 22;
    FillRow(22);
    ClearCompletedRows();
    std::vector<headless::ToneEvent> expected;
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

TEST_F(RowsTest, ScoreRedrawBlackensTheOldNumberFirst) {
  struct Landing {
    std::int32_t score;
    std::string text;
  };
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
