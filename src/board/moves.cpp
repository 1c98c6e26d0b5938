#include "board/moves.h"

#include <algorithm>
#include <array>

#include "board/field.h"
#include "board/pieces.h"
#include "game_state.h"

namespace {

constexpr int kGlyphsPerStep = 10;

struct Cell {
  std::int16_t column;
  std::int16_t row;
  friend bool operator==(const Cell&, const Cell&) = default;
};
using PieceSquares = std::array<Cell, 5>;

PieceSquares SquaresOf(std::int16_t state, std::int16_t column, std::int16_t row) {
  PieceSquares squares{};
  const PieceCells& cells = kPieceStates[state].cells;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    squares[i] = {static_cast<std::int16_t>(column + cells[i].dx),
                  static_cast<std::int16_t>(row + cells[i].dy)};
  }
  return squares;
}

bool Covers(const PieceSquares& squares, Cell cell) {
  return std::find(squares.begin(), squares.end(), cell) != squares.end();
}

// Moves the piece's cells on the screen to the given position when every cell it would newly
// cover is empty. Cells covered before and after are neither tested nor redrawn; the PadCell
// erasures make up the ten glyph drawings that every step costs. The caller updates the fields.
bool Step(std::int16_t state, std::int16_t column, std::int16_t row) {
  const PieceSquares current = SquaresOf(Game.PieceState, Game.PieceColumn, Game.PieceRow);
  const PieceSquares target = SquaresOf(state, column, row);
  for (const Cell cell : target) {
    if (!Covers(current, cell) && !CellIsEmpty(cell.column, cell.row)) return false;
  }
  int moved = 0;
  for (const Cell cell : current) {
    if (Covers(target, cell)) continue;
    EraseCell(cell.column, cell.row);
    ++moved;
  }
  for (const Cell cell : target) {
    if (!Covers(current, cell)) DrawCell(cell.column, cell.row);
  }
  for (int i = 2 * moved; i < kGlyphsPerStep; ++i) EraseCell(kPadCellColumn, kPadCellRow);
  return true;
}

// How far a piece reaches left and right of its pivot: the bar lying flat two columns, standing
// none; the pieces of kinds 2..9 span the 3 x 3 block around the pivot.
int Reach(std::int16_t state) {
  switch (state) {
    case kFlatBar:
      return 2;
    case kUprightBar:
      return 0;
    default:
      return 1;
  }
}

// The bounds keep every cell in the well's columns.
bool MayMoveLeft() {
  return Game.PieceColumn - Reach(Game.PieceState) > 0;
}

bool MayMoveRight() {
  return Game.PieceColumn + Reach(Game.PieceState) < kLastColumn;
}

// The other kinds turn within their 3 x 3 block. A flat bar two rows above the floor does not
// turn, although the upright bar would still fit.
bool MayTurn() {
  switch (Game.PieceState) {
    case kFlatBar:
      return Game.PieceRow < kBottomRow - 2;
    case kUprightBar:
      return 1 < Game.PieceColumn && Game.PieceColumn < kLastColumn - 1;
    default:
      return true;
  }
}

}  // namespace

void MoveLeft() {
  if (!MayMoveLeft()) return;
  const auto column = static_cast<std::int16_t>(Game.PieceColumn - 1);
  if (Step(Game.PieceState, column, Game.PieceRow)) Game.PieceColumn = column;
}

void MoveRight() {
  if (!MayMoveRight()) return;
  const auto column = static_cast<std::int16_t>(Game.PieceColumn + 1);
  if (Step(Game.PieceState, column, Game.PieceRow)) Game.PieceColumn = column;
}

void RotatePiece() {
  const PieceStateShape& shape = kPieceStates[Game.PieceState];
  if (shape.successor == 0 || !MayTurn()) return;
  // The new cells are drawn while PieceState still holds the old state: the kind's colour.
  if (!Step(shape.successor, Game.PieceColumn, Game.PieceRow)) return;
  const PieceStateShape& next = kPieceStates[shape.successor];
  Game.PieceState = shape.successor;
  if (next.bottom_offset != shape.bottom_offset) {
    Game.PieceBottom = static_cast<std::int16_t>(Game.PieceRow + next.bottom_offset);
  }
}

void DropOneRow() {
  const auto row = static_cast<std::int16_t>(Game.PieceRow + 1);
  if (Game.PieceBottom >= kBottomRow || !Step(Game.PieceState, Game.PieceColumn, row)) {
    Game.Landed = true;
    return;
  }
  Game.PieceRow = row;
  Game.PieceBottom = static_cast<std::int16_t>(Game.PieceBottom + 1);
}
