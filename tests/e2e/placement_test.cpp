// The steering of the tests that play towards a full row: it must get there long before the
// well fills up, whatever pieces come, or those tests would fail on an unlucky run.
#include "placement.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "board/pieces.h"

namespace e2e {
namespace {

// A well from text: '.' empty, anything else a cell of colour 1; the rows given are the bottom.
Field WellOf(const std::vector<std::string>& bottom_rows) {
  Field field{};
  const std::size_t first = field.size() - bottom_rows.size();
  for (std::size_t row = 0; row < bottom_rows.size(); ++row) {
    for (std::size_t column = 0; column < field[row].size(); ++column) {
      field[first + row][column] = bottom_rows[row][column] == '.' ? 0 : 1;
    }
  }
  return field;
}

TEST(PlacementTest, RandomPiecesAlwaysFillARowWellBeforeTheWellIsFull) {
  // The steered tests give up after 40 pieces; a game's well holds about 25.
  constexpr int kGames = 100;
  constexpr int kMostPieces = 20;
  std::mt19937 random(2026);
  std::uniform_int_distribution<int> kinds(1, kLastPieceKind);
  for (int game = 0; game < kGames; ++game) {
    Field well{};
    int kind = kinds(random);
    int next = kinds(random);
    int pieces = 0;
    while (!FullRow(well) && pieces < kMostPieces) {
      const auto placement = ChoosePlacement(well, NewPieceSeen(kind), next);
      ASSERT_TRUE(placement.has_value()) << "game " << game << ", piece " << pieces;
      well = AfterLanding(well, *placement, 1);
      ++pieces;
      kind = std::exchange(next, kinds(random));
    }
    EXPECT_TRUE(FullRow(well).has_value()) << "game " << game << ": no full row in " << pieces;
  }
}

TEST(PlacementTest, TurnsTheBarUprightIntoTheGapThatFillsTheRows) {
  const Field well = WellOf({"xxxxxxxxxx.", "xxxxxxxxxx."});
  const auto placement = ChoosePlacement(well, NewPieceSeen(kFlatBar), std::nullopt);
  ASSERT_TRUE(placement.has_value());
  EXPECT_EQ(placement->state, kUprightBar);
  EXPECT_EQ(placement->column, 10);
  EXPECT_EQ(placement->landing_row, 20);
}

TEST(PlacementTest, NeverChoosesAPlaceBeyondWhatBarsTheWay) {
  // The same gap, behind a pillar that stands up into the rows the piece moves along.
  std::vector<std::string> rows(19, "........x..");
  rows.insert(rows.end(), {"xxxxxxxxxx.", "xxxxxxxxxx."});
  const Field well = WellOf(rows);
  for (int kind = 1; kind <= kLastPieceKind; ++kind) {
    const auto placement = ChoosePlacement(well, NewPieceSeen(kind), std::nullopt);
    ASSERT_TRUE(placement.has_value()) << "kind " << kind;
    for (const auto& [column, row] :
         CellsOf(placement->state, placement->column, placement->landing_row)) {
      EXPECT_LT(column, 8) << "kind " << kind << " in state " << placement->state;
    }
  }
}

TEST(PlacementTest, APieceAboutToLandHasNowhereToGo) {
  const Field well = WellOf({"xxxx.xxxxxx", "xxxx.xxxxxx", "xxxxxxxxxx."});
  EXPECT_FALSE(ChoosePlacement(well, PiecePlace{kUprightBar, 4, 19}, std::nullopt).has_value());
}

}  // namespace
}  // namespace e2e
