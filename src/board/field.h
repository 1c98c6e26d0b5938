// The playfield lives on the screen: these three routines are the only way the game touches it.
#pragma once

#include <cstdint>

// The lowest row of the well: a piece whose bottom is here rests on the floor.
inline constexpr std::int16_t kBottomRow = 22;

// A cell right of the well where nothing else is drawn: erasing it changes nothing on the screen,
// so the moves erase it to give every step the same number of glyph drawings.
inline constexpr std::int16_t kPadCellColumn = 14;
inline constexpr std::int16_t kPadCellRow = 4;

// Draws the cell figure in the colour of the current PieceState.
void DrawCell(std::int16_t column, std::int16_t row);
// The same figure in black.
void EraseCell(std::int16_t column, std::int16_t row);
// True when the cell's probe pixel is black.
bool CellIsEmpty(std::int16_t column, std::int16_t row);
