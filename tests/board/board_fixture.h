// A fresh game screen as the game opens it, with the piece colours filled in, and helpers to set
// up the board and compare whole screens.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "board/field.h"
#include "board/pieces.h"
#include "fixture.h"
#include "game_state.h"
#include "pictures.h"
#include "platform/screen.h"
#include "screen_snapshot.h"

struct Square {
  std::int16_t column;
  std::int16_t row;
  friend bool operator==(const Square&, const Square&) = default;
  friend void PrintTo(const Square& square, std::ostream* out) {
    *out << "(" << square.column << ", " << square.row << ")";
  }
};

// What the cell's probe pixel shows, read as the game reads it.
inline int ProbeColour(std::int16_t column, std::int16_t row) {
  const e2e::PixelPlace probe = e2e::ProbePixel(column, row);
  return screen::Pixel(probe.x, probe.y);
}

inline std::uint64_t GlyphDrawings() {
  return screen::OperationCounts().moves;
}

// The squares a state covers with its pivot at (column, row).
inline std::vector<Square> SquaresOf(std::int16_t state, std::int16_t column, std::int16_t row) {
  std::vector<Square> squares;
  for (const CellOffset& cell : kPieceStates[state].cells) {
    squares.push_back(
        {static_cast<std::int16_t>(column + cell.dx), static_cast<std::int16_t>(row + cell.dy)});
  }
  return squares;
}

// Draws cells in a chosen colour, keeping PieceState as it was.
inline void DrawSquaresInColour(const std::vector<Square>& squares, std::uint16_t colour) {
  const std::int16_t state = Game.PieceState;
  const std::uint16_t saved = Game.PieceColours[0];
  Game.PieceState = 0;
  Game.PieceColours[0] = colour;
  for (const Square& square : squares) DrawCell(square.column, square.row);
  Game.PieceColours[0] = saved;
  Game.PieceState = state;
}

inline void Occupy(std::int16_t column, std::int16_t row, std::uint16_t colour = 15) {
  DrawSquaresInColour({{column, row}}, colour);
}

// Puts a falling piece on the board: its fields and its cells in its own colour.
inline void PutPiece(std::int16_t state, std::int16_t column, std::int16_t row) {
  Game.PieceState = state;
  Game.PieceColumn = column;
  Game.PieceRow = row;
  Game.PieceBottom = static_cast<std::int16_t>(row + kPieceStates[state].bottom_offset);
  DrawSquaresInColour(SquaresOf(state, column, row), Game.PieceColours[state]);
}

// The 27 state numbers.
inline const std::vector<std::int16_t> kAllStates = {1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                     19, 20, 21, 22, 23, 24, 25, 26, 27,
                                                     28, 29, 30, 31, 32, 33, 34, 35, 36};

class BoardTest : public FreshGame {
 protected:
  void SetUp() override {
    FreshGame::SetUp();
    // As the game's graphics start-up leaves the screen.
    screen::SetLineWidth(3);
    screen::SetTextScale(2);
    InitPieceColours();
  }
};
