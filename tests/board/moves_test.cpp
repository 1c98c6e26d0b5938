/*
 * Checks the four piece moves by running them on the shared Game and screen state and reading that
 * state back. Each test places a piece with PutPiece and then moves it; Target supplies the
 * position a made move should reach. A refused move must leave the position and the pixels as they
 * were, and a refused drop must also set Game.Landed. The loops that check Landed reset it and
 * clear the screen before each round, because both outlast the move that changed them.
 */
#include "board/moves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

#include "board_fixture.h"
#include "falling_piece.h"
#include "game_state.h"
#include "pictures.h"
#include "platform/screen.h"

namespace {

enum class Move { kLeft, kRight, kTurn, kDrop };

// Gives the failure traces a readable name; the empty string is reached only by a value outside
// the enumerators.
const char* Name(Move move) {
  switch (move) {
    case Move::kLeft:
      return "MoveLeft";
    case Move::kRight:
      return "MoveRight";
    case Move::kTurn:
      return "RotatePiece";
    case Move::kDrop:
      return "DropOneRow";
  }
  return "";
}

// Calls the routine under test, which takes no argument and works on the piece held in Game, so
// the piece has to be placed first.
void Make(Move move) {
  switch (move) {
    case Move::kLeft:
      MoveLeft();
      break;
    case Move::kRight:
      MoveRight();
      break;
    case Move::kTurn:
      RotatePiece();
      break;
    case Move::kDrop:
      DropOneRow();
      break;
  }
}

constexpr Move kAllMoves[] = {Move::kLeft, Move::kRight, Move::kTurn, Move::kDrop};

// Where a move that is made takes the piece.
Piece Target(Move move, const Piece& from) {
  // A turn keeps the pivot and changes only the state: state 1 at 5,10 becomes state 19 at 5,10.
  // State 2 has successor 0, so callers must not ask for its turn.
  switch (move) {
    case Move::kLeft:
      return At(from.state, static_cast<std::int16_t>(from.column - 1), from.row);
    case Move::kRight:
      return At(from.state, static_cast<std::int16_t>(from.column + 1), from.row);
    case Move::kTurn:
      return At(kPieceStates[from.state].successor, from.column, from.row);
    case Move::kDrop:
      return At(from.state, from.column, static_cast<std::int16_t>(from.row + 1));
  }
  return from;
}

bool Contains(const std::vector<Square>& squares, Square square) {
  return std::find(squares.begin(), squares.end(), square) != squares.end();
}

using MovesTest = BoardTest;

// One step tried near an edge of the field, with the verdict expected for it.
struct BoundsCase {
  Move move;
  std::int16_t state;  // 0: every state of kinds 2 to 9
  std::int16_t column;
  std::int16_t row;
  bool made;
};

// The flat bar, state 1, reaches two columns to each side of its pivot: from column 3 it steps
// left to cover columns 0 to 4, from column 2 it is refused. The upright bar, state 19, is one
// column wide and can reach column 0, but turning it needs the two columns on each side. The other
// kinds reach one column out. Drops follow the lowest cell: the last made drop starts at pivot row
// 21 for the flat bar, 19 for the upright one and 20 for the rest.
const std::vector<BoundsCase> kBoundsCases = {
    {Move::kLeft, 1, 3, 10, true},   {Move::kLeft, 1, 2, 10, false},
    {Move::kLeft, 19, 1, 10, true},  {Move::kLeft, 19, 0, 10, false},
    {Move::kLeft, 0, 2, 10, true},   {Move::kLeft, 0, 1, 10, false},
    {Move::kRight, 1, 7, 10, true},  {Move::kRight, 1, 8, 10, false},
    {Move::kRight, 19, 9, 10, true}, {Move::kRight, 19, 10, 10, false},
    {Move::kRight, 0, 8, 10, true},  {Move::kRight, 0, 9, 10, false},
    {Move::kTurn, 1, 5, 19, true},   {Move::kTurn, 1, 5, 20, false},
    {Move::kTurn, 1, 5, 2, true},    {Move::kTurn, 19, 1, 10, false},
    {Move::kTurn, 19, 2, 10, true},  {Move::kTurn, 19, 8, 10, true},
    {Move::kTurn, 19, 9, 10, false}, {Move::kTurn, 0, 1, 1, true},
    {Move::kTurn, 0, 9, 21, true},   {Move::kDrop, 1, 5, 21, true},
    {Move::kDrop, 1, 5, 22, false},  {Move::kDrop, 19, 5, 19, true},
    {Move::kDrop, 19, 5, 20, false}, {Move::kDrop, 0, 5, 20, true},
    {Move::kDrop, 0, 5, 21, false},
};

std::vector<std::int16_t> StatesOf(const BoundsCase& bounds) {
  if (bounds.state != 0) return {bounds.state};
  std::vector<std::int16_t> states;
  for (const std::int16_t state : kAllStates) {
    // The plus sign is left out of the turns, since Target would look up its successor 0.
    const bool turnable = bounds.move != Move::kTurn || state != 2;
    if (kPieceStates[state].kind != 1 && turnable) states.push_back(state);
  }
  return states;
}

// On an otherwise empty screen without border, so that only the bounds can refuse a step.
TEST_F(MovesTest, BoundsDecideOnThePositionAtEntry) {
  for (const BoundsCase& bounds : kBoundsCases) {
    for (const std::int16_t state : StatesOf(bounds)) {
      SCOPED_TRACE(testing::Message() << Name(bounds.move) << " of state " << state << " at "
                                      << bounds.column << "," << bounds.row);
      // Cells left by the round before could block this step, and its Landed flag would spoil the
      // check below.
      screen::Clear();
      Game.Landed = false;
      PutPiece(state, bounds.column, bounds.row);
      const Piece from = Current();
      const screen::Pixels before = Snapshot();
      Make(bounds.move);
      if (bounds.made) {
        EXPECT_EQ(Current(), Target(bounds.move, from));
        EXPECT_NE(Snapshot(), before);
        EXPECT_FALSE(Game.Landed);
      } else {
        EXPECT_EQ(Current(), from);
        EXPECT_EQ(Snapshot(), before);
        // A refusal at a side wall or in a turn leaves Landed false; only a refused drop sets it.
        EXPECT_EQ(Game.Landed, bounds.move == Move::kDrop);
      }
    }
  }
}

screen::PenMove GlyphAt(Square square, int colour) {
  return {e2e::CellOriginX(square.column), e2e::CellOriginY(square.row), colour};
}

// Compares x, then y. Colour is left out because each expected group has a single colour.
bool ByPlace(const screen::PenMove& a, const screen::PenMove& b) {
  return std::tie(a.x, a.y) < std::tie(b.x, b.y);
}

// The ten glyphs of a step, as pen moves: the vacated cells erased and the newly covered ones
// drawn, each group in any order (sorted here), and the rest of the ten erasing the PadCell.
std::vector<screen::PenMove> StepGlyphs(std::vector<screen::PenMove> glyphs) {
  // The coloured glyphs are the n newly covered cells, and since both positions have five cells, n
  // cells are vacated too. A flat bar moving sideways has n = 1: one erasure, one drawing, eight
  // pads. Dropped, it has n = 5 and no pads. The list must hold at least 2n glyphs for the second
  // sort to stay inside it.
  const auto n = static_cast<std::ptrdiff_t>(
      std::count_if(glyphs.begin(), glyphs.end(),
                    [](const screen::PenMove& glyph) { return glyph.colour != 0; }));
  std::sort(glyphs.begin(), glyphs.begin() + n, ByPlace);
  std::sort(glyphs.begin() + n, glyphs.begin() + 2 * n, ByPlace);
  return glyphs;
}

// The piece stands drawn in white, so the cells that a step redraws show in the kind's colour
// and the cells it keeps stay white. The ten glyphs come in their groups: the vacated cells
// erased, the newly covered ones drawn, and the rest spent erasing the PadCell, where nothing
// shows.
TEST_F(MovesTest, StepErasesWhatItLeavesDrawsWhatItNewlyCoversAndPadsToTenGlyphs) {
  const Square pad{kPadCellColumn, kPadCellRow};
  for (const Move move : kAllMoves) {
    for (const std::int16_t state : kAllStates) {
      if (move == Move::kTurn && state == 2) continue;
      SCOPED_TRACE(testing::Message() << Name(move) << " of state " << state);
      const Piece from = At(state, 5, 10);
      const Piece to = Target(move, from);
      const std::vector<Square> before = SquaresOf(from.state, from.column, from.row);
      const std::vector<Square> after = SquaresOf(to.state, to.column, to.row);

      // The expected picture is built first, cell by cell, and saved before the screen is cleared
      // again for the real move.
      screen::Clear();
      std::vector<screen::PenMove> erasures;
      std::vector<screen::PenMove> drawings;
      for (const Square square : after) {
        const bool kept = Contains(before, square);
        Occupy(square.column, square.row, kept ? 15 : Game.PieceColours[state]);
        if (!kept) drawings.push_back(GlyphAt(square, Game.PieceColours[state]));
      }
      for (const Square square : before) {
        if (!Contains(after, square)) erasures.push_back(GlyphAt(square, 0));
      }
      std::vector<screen::PenMove> glyphs = erasures;
      glyphs.insert(glyphs.end(), drawings.begin(), drawings.end());
      // Fills the list up to ten with pad erasures, after the erasures and drawings already in it.
      glyphs.resize(10, GlyphAt(pad, 0));
      const screen::Pixels expected = Snapshot();

      screen::Clear();
      PutPiece(state, 5, 10);
      DrawSquaresInColour(before, 15);
      // Read after the set-up, so that the glyphs of placing and whitening the piece are not
      // counted.
      const std::uint64_t drawn = GlyphDrawings();
      Make(move);
      EXPECT_EQ(GlyphDrawings() - drawn, 10u);
      EXPECT_EQ(Snapshot(), expected);
      EXPECT_EQ(Current(), to);
      const std::vector<screen::PenMove> moves = screen::RecentPenMoves();
      // The iterator ten places before the end exists only if there are at least ten entries, so a
      // shorter list must end the test here.
      ASSERT_GE(moves.size(), 10u);
      EXPECT_EQ(StepGlyphs({moves.end() - 10, moves.end()}), StepGlyphs(glyphs));
    }
  }
}

// Every cell around the piece, occupied alone: the step is refused exactly when it would newly
// cover that cell, and a refused step changes no pixel and no field.
TEST_F(MovesTest, OneOccupiedNewlyCoveredCellRefusesTheStep) {
  for (const Move move : kAllMoves) {
    for (const std::int16_t state : kAllStates) {
      const Piece from = At(state, 5, 10);
      // For the plus sign's turn the target is its own position, so no blocker counts as newly
      // covered and the piece is expected to stay put.
      const Piece to = move == Move::kTurn && state == 2 ? from : Target(move, from);
      const std::vector<Square> before = SquaresOf(from.state, from.column, from.row);
      const std::vector<Square> after = SquaresOf(to.state, to.column, to.row);
      // Seven by seven cells around the pivot at 5,10. A bar reaches two cells out and a step adds
      // one, so column 2, column 8 and row 13 are the farthest cells a step can cover.
      for (std::int16_t column = 2; column <= 8; ++column) {
        for (std::int16_t row = 7; row <= 13; ++row) {
          const Square blocker{column, row};
          if (Contains(before, blocker)) continue;
          SCOPED_TRACE(testing::Message() << Name(move) << " of state " << state << " with "
                                          << column << "," << row << " occupied");
          screen::Clear();
          Game.Landed = false;
          PutPiece(state, 5, 10);
          Occupy(column, row, 15);
          const screen::Pixels pixels = Snapshot();
          const std::uint64_t drawings = GlyphDrawings();
          Make(move);
          // Only the cells of the final position count. A flat bar turning at 5,10 covers 5,8 to
          // 5,12, so a blocker at 4,9 does not stop it.
          if (Contains(after, blocker)) {
            EXPECT_EQ(Current(), from);
            EXPECT_EQ(Snapshot(), pixels);
            EXPECT_EQ(GlyphDrawings(), drawings);
            EXPECT_EQ(Game.Landed, move == Move::kDrop);
          } else {
            EXPECT_EQ(Current(), to);
            EXPECT_FALSE(Game.Landed);
            EXPECT_EQ(ProbeColour(column, row), 15);
          }
        }
      }
    }
  }
}

TEST_F(MovesTest, PlusSignNeverTurns) {
  PutPiece(2, 5, 10);
  const screen::Pixels before = Snapshot();
  const std::uint64_t drawings = GlyphDrawings();
  RotatePiece();
  EXPECT_EQ(Current(), At(2, 5, 10));
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(GlyphDrawings(), drawings);
}

// Kind 7 has no cell on its pivot, so an occupied pivot must block none of its four turns. The
// left step has to come first: from column 5 a step right would put the cell at 4,10 onto the
// occupied 5,10.
TEST_F(MovesTest, RightAngleMovesAroundAnOccupiedPivot) {
  PutPiece(7, 5, 10);
  Occupy(5, 10, 15);
  for (int turn = 0; turn < 4; ++turn) RotatePiece();
  EXPECT_EQ(Game.PieceState, 7);
  MoveLeft();
  MoveRight();
  EXPECT_EQ(Current(), At(7, 5, 10));
  EXPECT_EQ(screen::Pixel(348, 202), 15);
}

TEST_F(MovesTest, OnlyTheBarsTurnsWritePieceBottom) {
  PutPiece(5, 5, 10);
  // A planted value: at row 10 the lowest cell is in row 11, so a turn that recomputed the bottom
  // would replace 17. Shapes in the 3 x 3 block keep bottom offset 1 through every turn, while a
  // bar's changes between 0 and 2.
  Game.PieceBottom = 17;
  RotatePiece();
  EXPECT_EQ(Game.PieceState, 22);
  EXPECT_EQ(Game.PieceBottom, 17);
}

// The new cells are drawn before PieceState takes the successor: with the successor's colour
// entry changed, they still show the colour of the state being left.
TEST_F(MovesTest, TurnDrawsTheNewCellsWhileTheOldStateStands) {
  for (const std::int16_t state : kAllStates) {
    if (state == 2) continue;
    SCOPED_TRACE(testing::Message() << "state " << state);
    const std::int16_t successor = kPieceStates[state].successor;
    const std::uint16_t successor_colour = Game.PieceColours[successor];
    screen::Clear();
    PutPiece(state, 5, 10);
    Game.PieceColours[successor] = 13;
    RotatePiece();
    // Put back before the assertion, which leaves the test on failure, and before later rounds
    // that draw in this state's colour.
    Game.PieceColours[successor] = successor_colour;
    ASSERT_EQ(Game.PieceState, successor);
    for (const Square square : SquaresOf(successor, 5, 10)) {
      EXPECT_EQ(ProbeColour(square.column, square.row), Game.PieceColours[state])
          << "cell " << square.column << "," << square.row;
    }
  }
}

// The drop asks PieceBottom before anything else: a piece whose bottom reads 22 lands, even
// with free rows under its cells.
TEST_F(MovesTest, DropDecidesOnPieceBottomBeforeLookingAtTheCells) {
  for (const std::int16_t state : kAllStates) {
    SCOPED_TRACE(testing::Message() << "state " << state);
    screen::Clear();
    Game.Landed = false;
    PutPiece(state, 5, 10);
    // Set after PutPiece, which writes PieceBottom itself.
    Game.PieceBottom = 22;
    const screen::Pixels before = Snapshot();
    const std::uint64_t drawings = GlyphDrawings();
    DropOneRow();
    EXPECT_TRUE(Game.Landed);
    EXPECT_EQ(Current(), (Piece{state, 5, 10, 22}));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(GlyphDrawings(), drawings);
  }
}

// A drop with Landed already true is still made and leaves the flag set, so whoever waits for a
// landing must reset it first.
TEST_F(MovesTest, DropNeverClearsLanded) {
  PutPiece(8, 5, 10);
  Game.Landed = true;
  DropOneRow();
  EXPECT_EQ(Current(), At(8, 5, 11));
  EXPECT_TRUE(Game.Landed);
}

TEST_F(MovesTest, PieceFallsToTheFloorAndLandsThere) {
  for (const std::int16_t state : kAllStates) {
    SCOPED_TRACE(testing::Message() << "state " << state);
    screen::Clear();
    Game.Landed = false;
    PutPiece(state, 5, 2);
    int drops = 0;
    while (!Game.Landed) {
      DropOneRow();
      ++drops;
    }
    EXPECT_EQ(Game.PieceBottom, 22);
    // The made drops bring the lowest cell to row 22, and one more is refused and sets Landed. The
    // flat bar starts with its bottom in row 2: 20 made drops and the refused one give 21. The
    // upright bar starts at 4 and needs 19.
    EXPECT_EQ(drops, 22 - (2 + kPieceStates[state].bottom_offset) + 1);
  }
}

}  // namespace
