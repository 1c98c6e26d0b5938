// Where a piece goes to fill a row: the choice of a turn and a column on a well read back from
// the screen, for tests that play towards a full row.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// The probe colours of the 11 x 23 cells of the well, row by row.
using Field = std::array<std::array<int, 11>, 23>;

// A piece of the well: its state and pivot.
struct PiecePlace {
  int state = 0;
  int column = 0;
  int row = 0;
};

struct Placement {
  int state = 0;
  int column = 0;
  int landing_row = 0;  // the pivot's row after the drop
};

// The cells a piece in that state covers with its pivot there, as (column, row).
std::vector<std::pair<int, int>> CellsOf(int state, int column, int row);

// A new piece of this kind where a test first sees it steady: a row below where it comes in.
PiecePlace NewPieceSeen(int kind);

// Where the piece best goes on this well to fill a row soon, looking one piece ahead when the
// next kind is known; nothing when it cannot move anywhere.
std::optional<Placement> ChoosePlacement(const Field& settled, const PiecePlace& piece,
                                         const std::optional<int>& next_kind);

// The well after the piece landed there (without any row clearing).
Field AfterLanding(const Field& settled, const Placement& placement, int colour);

// The lowest full row, if any.
std::optional<int> FullRow(const Field& field);

// The window keys that turn and shift the piece from where it is and drop it: "8" per turn,
// "7" or "9" per column, then the blank.
std::vector<std::string> KeysFor(const PiecePlace& now, const Placement& target);

}  // namespace e2e
