/*
 * Paints a reference picture from fixed coordinates on a black screen: well, caption, preview,
 * then the piece, with later steps overwriting earlier ones. Scale and offsets keep their
 * defaults, since comparing frames looks at pixels alone.
 */
#include "expected_screen.h"

#include "pictures.h"
#include "steering.h"

namespace e2e {
namespace {

constexpr int kYellow = 14;
constexpr int kGreen = 2;

}  // namespace

Frame ExpectedScreen(const PiecePlace& piece, int next_kind) {
  Frame expected;
  expected.pixels.fill(0);
  const auto set = [&](int x, int y, int colour) {
    expected.pixels[static_cast<std::size_t>(y * kScreenWidth + x)] =
        static_cast<std::int8_t>(colour);
  };
  for (int y = 0; y <= 463; ++y) {
    for (int x : {237, 238, 239, 462, 463, 464}) set(x, y, kYellow);
  }
  // The floor begins and ends one pixel inside the walls' outer edges and reaches one row lower,
  // so (237, 464) and (464, 464) stay black.
  for (int y = 462; y <= 464; ++y) {
    for (int x = 238; x <= 463; ++x) set(x, y, kYellow);
  }
  for (int y = 202; y < 218; ++y) {
    for (int x = 0; x < 96; ++x) {
      if (TextPixel("NEXT :", 0, 202, x, y)) set(x, y, kGreen);
    }
  }
  const auto figure = [&](int column, int row, int colour) {
    for (int dy = 0; dy < 20; ++dy) {
      for (int dx = 0; dx < 20; ++dx) {
        // Pixels outside the figure keep what was there.
        if (CellFigurePixel(dx, dy)) {
          set(CellOriginX(column) - 1 + dx, CellOriginY(row) - 1 + dy, colour);
        }
      }
    }
  };
  for (const auto& [column, row] : CellsOf(next_kind, -5, 10)) {
    figure(column, row, KindColour(next_kind));
  }
  for (const auto& [column, row] : CellsOf(piece.state, piece.column, piece.row)) {
    figure(column, row, KindColour(piece.state));
  }
  return expected;
}

}  // namespace e2e
