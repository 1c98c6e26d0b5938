/*
 * Picks a resting place for a piece and turns it into key presses. ChoosePlacement tries the
 * piece's states column by column, drops each on a copy of the field and keeps the best-ranked
 * result. KeysFor then leads the piece from its present place to that choice. Fields are indexed
 * row first with row 0 at the top, and 0 is an empty cell.
 */
#include "placement.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "board/pieces.h"

namespace e2e {
namespace {

constexpr int kColumns = 11;
constexpr int kRows = 23;
constexpr int kBottom = kRows - 1;

// Cells beyond any edge count as not free, so callers may probe outside the field and a drop ends
// at the floor.
bool Free(const Field& field, int state, int column, int row) {
  for (const auto& [x, y] : CellsOf(state, column, row)) {
    if (x < 0 || x >= kColumns || y < 0 || y >= kRows) return false;
    if (field[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] != 0) return false;
  }
  return true;
}

// Gaps of the row that something above has covered: they can never be filled.
int CoveredGaps(const Field& field, int row) {
  int gaps = 0;
  for (int x = 0; x < kColumns; ++x) {
    if (field[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)] != 0) continue;
    for (int y = 0; y < row; ++y) {
      if (field[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] != 0) {
        ++gaps;
        break;
      }
    }
  }
  return gaps;
}

int RowCells(const Field& field, int row) {
  const auto& cells = field[static_cast<std::size_t>(row)];
  return static_cast<int>(
      std::count_if(cells.begin(), cells.end(), [](int colour) { return colour != 0; }));
}

// The lowest row that pieces can still fill.
int TargetRow(const Field& field) {
  // Row 0 has nothing above it, so the climb ends there at the latest.
  int row = kBottom;
  while (row > 0 && CoveredGaps(field, row) > 0) --row;
  return row;
}

int Height(const Field& field) {
  for (int y = 0; y < kRows; ++y) {
    for (const int colour : field[static_cast<std::size_t>(y)]) {
      if (colour != 0) return kRows - y;
    }
  }
  return 0;
}

}  // namespace

std::vector<std::pair<int, int>> CellsOf(int state, int column, int row) {
  std::vector<std::pair<int, int>> cells;
  for (const CellOffset& offset : kPieceStates[static_cast<std::size_t>(state)].cells) {
    cells.emplace_back(column + offset.dx, row + offset.dy);
  }
  return cells;
}

// The search starts in the state numbered like the kind and follows successors until 0 or the
// start comes up. Nothing is returned when no state fits at the top.
std::optional<Placement> ChoosePlacement(const Field& settled, int kind) {
  // Taken before the piece lands, so that all candidates are judged on the same row.
  const int target = TargetRow(settled);
  std::optional<Placement> best;
  std::tuple<int, int, int> best_rank{};
  int state = kind;
  do {
    for (int column = -2; column <= kColumns + 1; ++column) {
      // Turned at the top, shifted along the top rows, then dropped.
      constexpr int kTop = 3;
      if (!Free(settled, state, column, kTop)) continue;
      int row = kTop;
      while (Free(settled, state, column, row + 1)) ++row;
      const Placement placement{state, column, row};
      const Field after = AfterLanding(settled, placement, 1);
      // Fewest covered gaps first, then the fullest target row, then the lowest pile.
      const std::tuple<int, int, int> rank{-CoveredGaps(after, target), RowCells(after, target),
                                           -Height(after)};
      // Tuples compare from the left: {0, 8, -4} beats {-1, 11, -3}. On a tie the earlier state,
      // then the column further left, stays.
      if (!best || rank > best_rank) {
        best = placement;
        best_rank = rank;
      }
    }
    state = kPieceStates[static_cast<std::size_t>(state)].successor;
  } while (state != 0 && state != kind);
  return best;
}

// Full rows are not cleared here, so FullRow can still find them in the result.
Field AfterLanding(const Field& settled, const Placement& placement, int colour) {
  Field after = settled;
  for (const auto& [x, y] : CellsOf(placement.state, placement.column, placement.landing_row)) {
    after[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = colour;
  }
  return after;
}

std::optional<int> FullRow(const Field& field) {
  for (int row = kBottom; row >= 0; --row) {
    if (RowCells(field, row) == kColumns) return row;
  }
  return std::nullopt;
}

// The target's state must be reachable through successors, or the first loop does not end. One
// turn and a move from column 5 to 3 give "8", "7", "7", "space".
std::vector<std::string> KeysFor(const PiecePlace& now, const Placement& target) {
  std::vector<std::string> keys;
  for (int state = now.state; state != target.state;
       state = kPieceStates[static_cast<std::size_t>(state)].successor) {
    keys.push_back("8");
  }
  const int shift = target.column - now.column;
  for (int i = 0; i < std::abs(shift); ++i) keys.push_back(shift < 0 ? "7" : "9");
  keys.push_back("space");
  return keys;
}

}  // namespace e2e
