#include "board/field.h"

#include <array>

#include "game_state.h"
#include "platform/colours.h"
#include "platform/screen.h"

namespace {

// On the centre line of the glyph's first segment, so every drawn colour shows there.
constexpr int kProbeRight = 6;

// A square spiral that winds clockwise inward from the cell origin.
constexpr std::array<screen::Offset, 11> kCellGlyph{{
    {kCellFigureSize, 0},
    {0, kCellFigureSize},
    {-kCellFigureSize, 0},
    {0, -14},
    {14, 0},
    {0, 11},
    {-11, 0},
    {0, -8},
    {8, 0},
    {0, 5},
    {-5, 0},
}};

int OriginX(std::int16_t column) {
  return kCellPitch * column + kCellOriginLeft;
}
int OriginY(std::int16_t row) {
  return kCellPitch * row + kCellOriginTop;
}

void DrawCellGlyph(std::int16_t column, std::int16_t row) {
  screen::MoveTo(OriginX(column), OriginY(row));
  screen::LinesRel(kCellGlyph);
}

}  // namespace

void DrawCell(std::int16_t column, std::int16_t row) {
  screen::SetColour(Game.PieceColours[Game.PieceState]);
  DrawCellGlyph(column, row);
}

void EraseCell(std::int16_t column, std::int16_t row) {
  screen::SetColour(colours::kBlack);
  DrawCellGlyph(column, row);
}

bool CellIsEmpty(std::int16_t column, std::int16_t row) {
  return screen::Pixel(OriginX(column) + kProbeRight, OriginY(row)) == 0;
}
