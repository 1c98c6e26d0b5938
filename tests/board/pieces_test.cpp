/*
 * Checks the piece tables against shapes written as small pictures and against rules that tie the
 * states together. The first state of each kind is compared with its picture, and each further
 * state is then proved by turning its predecessor, so the pictures anchor the whole table. Cell
 * lists are compared in reading order, which the table itself must keep. The last test fills
 * Game.PieceColours and follows the successor links to work out which entries each kind owns.
 */
#include "board/pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "game_state.h"

namespace {

// Orders by row, then by column, so two lists of the same cells compare equal whatever order they
// came in.
std::vector<CellOffset> Sorted(std::vector<CellOffset> cells) {
  std::sort(cells.begin(), cells.end(),
            [](CellOffset a, CellOffset b) { return a.dy != b.dy ? a.dy < b.dy : a.dx < b.dx; });
  return cells;
}

// Keeps the table's own order, so comparing this with a sorted list also tests how the table is
// arranged.
std::vector<CellOffset> CellsOf(std::int16_t state) {
  const PieceCells& cells = kPieceStates[state].cells;
  return {cells.begin(), cells.end()};
}

// A 3 x 3 picture around the pivot: rows dy = -1, 0, +1 separated by "/", "#" for a cell.
std::vector<CellOffset> FromPicture(const std::string& picture) {
  // The picture ".##/##./#.." gives 0,-1 then 1,-1 then -1,0 then 0,0 then -1,1, which is already
  // reading order. An empty picture gives no cells.
  std::vector<CellOffset> cells;
  int dx = -1;
  int dy = -1;
  for (const char mark : picture) {
    if (mark == '/') {
      dx = -1;
      ++dy;
      continue;
    }
    if (mark == '#')
      cells.push_back({static_cast<std::int16_t>(dx), static_cast<std::int16_t>(dy)});
    ++dx;
  }
  return cells;
}

// turns_to_close is the number of turns that lead back to the first state; 0 marks the kind that
// is never turned.
struct FirstState {
  std::int16_t kind;
  std::string picture;
  std::uint16_t colour;
  int turns_to_close;
};

const std::vector<FirstState> kFirstStates = {
    {1, "", 4, 2},  // the flat bar, checked on its own below
    {2, ".#./###/.#.", 3, 0},
    {3, ".##/.#./##.", 2, 2},
    {4, "##./.#./.##", 5, 2},
    {5, ".##/##./#..", 1, 4},
    {6, "###/.#./.#.", 6, 4},
    {7, "###/#../#..", 7, 4},
    {8, ".#./###/#..", 12, 4},
    {9, ".#./###/..#", 9, 4},
};

TEST(PieceCatalogue, FirstStatesHaveTheShapesOfTheirKinds) {
  const std::vector<CellOffset> flat_bar = {{-2, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 0}};
  EXPECT_EQ(CellsOf(kFlatBar), flat_bar);
  for (const FirstState& first : kFirstStates) {
    if (first.picture.empty()) continue;
    EXPECT_EQ(CellsOf(first.kind), FromPicture(first.picture)) << "kind " << first.kind;
  }
}

TEST(PieceCatalogue, EveryStateHasFiveDifferentCellsInReadingOrder) {
  for (const std::int16_t state : kAllStates) {
    const std::vector<CellOffset> cells = CellsOf(state);
    const std::vector<CellOffset> sorted = Sorted(cells);
    // Equal cells stand side by side once sorted, so adjacent_find finds any duplicate.
    EXPECT_EQ(cells, sorted) << "state " << state;
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "state " << state;
  }
}

TEST(PieceCatalogue, EverySuccessorIsTheQuarterTurnOfItsState) {
  for (const std::int16_t state : kAllStates) {
    const PieceStateShape& shape = kPieceStates[state];
    std::vector<CellOffset> turned;
    for (const CellOffset cell : shape.cells) {
      // Rows grow downwards, so this is a counterclockwise quarter turn: the cell right of the
      // pivot, 1,0, goes to 0,-1 above it. The flat bar's -2,0 goes to 0,2, the foot of the
      // upright bar.
      turned.push_back({cell.dy, static_cast<std::int16_t>(-cell.dx)});
    }
    if (state == 2) {
      EXPECT_EQ(shape.successor, 0) << "the plus sign is never turned";
      EXPECT_EQ(Sorted(turned), CellsOf(2));
      continue;
    }
    EXPECT_EQ(kPieceStates[shape.successor].kind, shape.kind) << "state " << state;
    EXPECT_EQ(Sorted(turned), CellsOf(shape.successor)) << "state " << state;
  }
}

TEST(PieceCatalogue, TurnsCloseTheirCycleAndNumberTheFurtherStatesInOrder) {
  // Collected in the order of kFirstStates, so that table must stay sorted by kind. Kind 1 adds
  // 19, kind 3 adds 20, kind 4 adds 21 and kind 5 adds 22 to 24; the closing turn adds nothing.
  std::vector<std::int16_t> further_states;
  for (const FirstState& first : kFirstStates) {
    if (first.turns_to_close == 0) continue;
    std::int16_t state = first.kind;
    for (int turn = 1; turn <= first.turns_to_close; ++turn) {
      state = kPieceStates[state].successor;
      if (turn < first.turns_to_close) {
        EXPECT_NE(state, first.kind) << "kind " << first.kind << " closes early";
        further_states.push_back(state);
      }
    }
    EXPECT_EQ(state, first.kind) << "kind " << first.kind;
  }
  std::vector<std::int16_t> expected;
  for (std::int16_t state = 19; state <= 36; ++state) expected.push_back(state);
  EXPECT_EQ(further_states, expected);
}

TEST(PieceCatalogue, ShapesSpanTheirBlockAndTheBottomOffsetIsTheLowestCell) {
  for (const std::int16_t state : kAllStates) {
    SCOPED_TRACE(testing::Message() << "state " << state);
    const PieceStateShape& shape = kPieceStates[state];
    const auto [min_dx, max_dx] = std::minmax_element(shape.cells.begin(), shape.cells.end(),
                                                      [](auto a, auto b) { return a.dx < b.dx; });
    const auto [min_dy, max_dy] = std::minmax_element(shape.cells.begin(), shape.cells.end(),
                                                      [](auto a, auto b) { return a.dy < b.dy; });
    // PieceBottom is the pivot row plus this offset, so a wrong entry would make pieces land too
    // early or too late.
    EXPECT_EQ(shape.bottom_offset, max_dy->dy);
    const bool pivot_is_a_cell =
        std::find(shape.cells.begin(), shape.cells.end(), CellOffset{0, 0}) != shape.cells.end();
    EXPECT_EQ(pivot_is_a_cell, shape.kind != 7);
    const std::array<int, 4> extent = {min_dx->dx, max_dx->dx, min_dy->dy, max_dy->dy};
    std::array<int, 4> expected = {-1, 1, -1, 1};  // the 3 x 3 block around the pivot
    if (state == kFlatBar) expected = {-2, 2, 0, 0};
    if (state == kUprightBar) expected = {0, 0, -2, 2};
    EXPECT_EQ(extent, expected);
  }
}

TEST(PieceCatalogue, PlacementOrdersCoverTheFirstStateCells) {
  for (std::int16_t kind = 1; kind <= kLastPieceKind; ++kind) {
    const PieceKind& orders = kPieceKinds[kind];
    // Sorting removes the order, so this proves only that each list names the five cells of the
    // first state, none missing or repeated.
    EXPECT_EQ(Sorted({orders.probe_order.begin(), orders.probe_order.end()}), CellsOf(kind))
        << "kind " << kind;
    EXPECT_EQ(Sorted({orders.drawing_order.begin(), orders.drawing_order.end()}), CellsOf(kind))
        << "kind " << kind;
  }
}

using PieceColoursTest = FreshGame;

TEST_F(PieceColoursTest, EveryStateTakesItsKindsColourAndTheGapStaysZero) {
  InitPieceColours();
  std::array<std::uint16_t, 37> expected{};
  for (const FirstState& first : kFirstStates) {
    std::int16_t state = first.kind;
    // Walks one kind's cycle. The plus sign ends it at successor 0 after one entry, the others on
    // returning to their first state.
    do {
      expected[state] = first.colour;
      state = kPieceStates[state].successor;
    } while (state != 0 && state != first.kind);
  }
  EXPECT_EQ(Game.PieceColours, expected);
  for (std::int16_t state = 10; state <= 18; ++state) EXPECT_EQ(Game.PieceColours[state], 0);
  for (const std::int16_t state : kAllStates) EXPECT_NE(Game.PieceColours[state], 0);
}

}  // namespace
