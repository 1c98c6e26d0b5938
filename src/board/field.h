// The playfield lives on the screen: these three routines are the only way the game touches it.
#pragma once

#include <cstdint>

// The well's cells: columns 0 to 10, rows 0 to 22.
inline constexpr std::int16_t kColumns = 11;
inline constexpr std::int16_t kRows = 23;
inline constexpr std::int16_t kLastColumn = kColumns - 1;
// The lowest row of the well: a piece whose bottom is here rests on the floor.
inline constexpr std::int16_t kBottomRow = kRows - 1;

// Where the cells stand on the screen: cell (0, 0)'s figure starts at the origin, each next one
// a pitch further; a figure is a square of this size.
inline constexpr int kCellPitch = 20;
inline constexpr int kCellOriginLeft = 242;
inline constexpr int kCellOriginTop = 2;
inline constexpr int kCellFigureSize = 17;

// The walls and the floor stand this far outside the outermost figures.
inline constexpr int kWellMargin = 4;
inline constexpr int kLeftWallX = kCellOriginLeft - kWellMargin;
inline constexpr int kRightWallX =
    kCellOriginLeft + kCellPitch * kLastColumn + kCellFigureSize + kWellMargin;
inline constexpr int kFloorY =
    kCellOriginTop + kCellPitch * kBottomRow + kCellFigureSize + kWellMargin;
static_assert(kLeftWallX == 238 && kRightWallX == 463 && kFloorY == 463);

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
