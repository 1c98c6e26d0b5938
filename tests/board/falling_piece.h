// The falling piece as the board tests see it: its state, pivot and bottom row.
#pragma once

#include <cstdint>
#include <ostream>

#include "board/pieces.h"
#include "game_state.h"

struct Piece {
  std::int16_t state;
  std::int16_t column;
  std::int16_t row;
  std::int16_t bottom;
  friend bool operator==(const Piece&, const Piece&) = default;
  friend void PrintTo(const Piece& piece, std::ostream* out) {
    *out << "state " << piece.state << " at " << piece.column << "," << piece.row << " bottom "
         << piece.bottom;
  }
};

inline Piece Current() {
  return {Game.PieceState, Game.PieceColumn, Game.PieceRow, Game.PieceBottom};
}

// A piece of `state` with its pivot at (column, row) and the bottom its state gives it.
inline Piece At(std::int16_t state, std::int16_t column, std::int16_t row) {
  return {state, column, row, static_cast<std::int16_t>(row + kPieceStates[state].bottom_offset)};
}
