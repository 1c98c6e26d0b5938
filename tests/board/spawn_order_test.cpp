// The order in which a new piece tests and draws its five cells, kind by kind: the probes stop at
// the first occupied cell, so the order decides how many pixels a blocked spawn reads, and the
// drawing order is the order in which the cells appear on the screen.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "board/pieces.h"
#include "board/spawn.h"
#include "board_fixture.h"
#include "case_name.h"
#include "game_state.h"
#include "pictures.h"
#include "platform/screen.h"

namespace {

using test_cases::PrintTo;

using Offsets = std::array<CellOffset, 5>;

struct OrderCase {
  const char* name;
  std::int16_t kind;
  Offsets probes;
  Offsets drawings;
};

const OrderCase kOrders[] = {
    {"Bar",
     1,
     {{{0, 0}, {1, 0}, {2, 0}, {-1, 0}, {-2, 0}}},
     {{{0, 0}, {1, 0}, {2, 0}, {-1, 0}, {-2, 0}}}},
    {"Plus",
     2,
     {{{0, 0}, {1, 0}, {0, -1}, {-1, 0}, {0, 1}}},
     {{{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}}}},
    {"Z",
     3,
     {{{0, 0}, {0, 1}, {0, -1}, {1, -1}, {-1, 1}}},
     {{{0, 0}, {0, 1}, {0, -1}, {-1, 1}, {1, -1}}}},
    {"MirroredZ",
     4,
     {{{0, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}}},
     {{{0, 0}, {0, 1}, {0, -1}, {-1, -1}, {1, 1}}}},
    {"Staircase",
     5,
     {{{0, 0}, {0, -1}, {1, -1}, {-1, 1}, {-1, 0}}},
     {{{0, 0}, {-1, 1}, {0, -1}, {1, -1}, {-1, 0}}}},
    {"T",
     6,
     {{{0, 0}, {0, -1}, {1, -1}, {-1, -1}, {0, 1}}},
     {{{0, 0}, {0, 1}, {0, -1}, {1, -1}, {-1, -1}}}},
    {"RightAngle",
     7,
     {{{-1, 0}, {0, -1}, {1, -1}, {-1, -1}, {-1, 1}}},
     {{{-1, 0}, {-1, 1}, {0, -1}, {1, -1}, {-1, -1}}}},
    {"F",
     8,
     {{{0, 0}, {1, 0}, {0, -1}, {-1, 0}, {-1, 1}}},
     {{{0, 0}, {1, 0}, {-1, 0}, {-1, 1}, {0, -1}}}},
    {"MirroredF",
     9,
     {{{0, 0}, {1, 0}, {0, -1}, {-1, 0}, {1, 1}}},
     {{{0, 0}, {1, 0}, {-1, 0}, {1, 1}, {0, -1}}}},
};

constexpr std::int16_t kSpawnColumn = 5;
constexpr std::int16_t kSpawnRow = 2;

class SpawnOrderTest : public BoardTest, public ::testing::WithParamInterface<OrderCase> {
 protected:
  void StandAtSpawn() {
    Game.PieceState = GetParam().kind;
    Game.PieceColumn = kSpawnColumn;
    Game.PieceRow = kSpawnRow;
    Game.GameOver = false;
  }
};

// With only the i-th cell of the probe order occupied, the spawn reads exactly i + 1 probes.
TEST_P(SpawnOrderTest, ProbesTheCellsInTheKindsOrderUpToTheFirstOccupiedOne) {
  for (std::size_t i = 0; i < 5; ++i) {
    const CellOffset cell = GetParam().probes[i];
    SCOPED_TRACE(testing::Message() << "occupied: probe " << i + 1);
    screen::Clear();
    Occupy(static_cast<std::int16_t>(kSpawnColumn + cell.dx),
           static_cast<std::int16_t>(kSpawnRow + cell.dy));
    StandAtSpawn();
    const std::uint64_t before = screen::OperationCounts().reads;
    PlacePiece();
    EXPECT_TRUE(Game.GameOver);
    EXPECT_EQ(screen::OperationCounts().reads - before, i + 1);
  }
}

TEST_P(SpawnOrderTest, DrawsTheCellsInTheKindsOrder) {
  screen::Clear();
  StandAtSpawn();
  PlacePiece();
  std::vector<screen::PenMove> expected;
  for (const CellOffset cell : GetParam().drawings) {
    expected.push_back({e2e::CellOriginX(kSpawnColumn + cell.dx),
                        e2e::CellOriginY(kSpawnRow + cell.dy), Game.PieceColours[GetParam().kind]});
  }
  const std::vector<screen::PenMove> moves = screen::RecentPenMoves();
  ASSERT_GE(moves.size(), 5u);
  EXPECT_EQ(std::vector<screen::PenMove>(moves.end() - 5, moves.end()), expected);
  EXPECT_FALSE(Game.GameOver);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpawnOrderTest, ::testing::ValuesIn(kOrders), CaseName{});

}  // namespace
