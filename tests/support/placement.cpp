#include "placement.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

#include "board/pieces.h"

namespace e2e {
namespace {

constexpr int kColumns = 11;
constexpr int kRows = 23;

int At(const Field& field, int column, int row) {
  return field[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

bool Free(const Field& field, int state, int column, int row) {
  for (const CellOffset& offset : kPieceStates[static_cast<std::size_t>(state)].cells) {
    const int x = column + offset.dx;
    const int y = row + offset.dy;
    if (x < 0 || x >= kColumns || y < 0 || y >= kRows || At(field, x, y) != 0) return false;
  }
  return true;
}

int RowCells(const Field& field, int row) {
  int cells = 0;
  for (int x = 0; x < kColumns; ++x) cells += At(field, x, row) != 0 ? 1 : 0;
  return cells;
}

// How promising a well is for a full row. The game wipes a full row with everything above it,
// so what counts is the fullest row that can still be filled (no gap of it covered), a surface
// that pieces fit on, and few gaps under it.
long Promise(const Field& field) {
  if (FullRow(field)) return std::numeric_limits<long>::max();
  std::array<int, kColumns> tops{};  // each column's first occupied row
  long gaps = 0;
  long unevenness = 0;
  for (int x = 0; x < kColumns; ++x) {
    int& top = tops[static_cast<std::size_t>(x)];
    top = 0;
    while (top < kRows && At(field, x, top) == 0) ++top;
    for (int y = top + 1; y < kRows; ++y) gaps += At(field, x, y) == 0 ? 1 : 0;
    if (x > 0) unevenness += std::abs(top - tops[static_cast<std::size_t>(x - 1)]);
  }
  int fullest = 0;
  for (int row = 0; row < kRows; ++row) {
    bool covered = false;
    for (int x = 0; x < kColumns; ++x) {
      covered = covered || (At(field, x, row) == 0 && tops[static_cast<std::size_t>(x)] < row);
    }
    if (!covered) fullest = std::max(fullest, RowCells(field, row));
  }
  return 4L * fullest - 3 * unevenness - gaps;
}

// Every place the piece can land from where it stands: turned there, shifted along its row,
// then dropped. The way must be free a row lower too: the piece may fall while the keys go in.
std::vector<Placement> Reachable(const Field& settled, const PiecePlace& piece) {
  const auto passable = [&](int state, int column) {
    return Free(settled, state, column, piece.row) && Free(settled, state, column, piece.row + 1);
  };
  std::vector<Placement> places;
  int state = piece.state;
  do {
    if (!passable(state, piece.column)) break;
    for (const int step : {-1, 1}) {
      for (int column = step < 0 ? piece.column : piece.column + 1; passable(state, column);
           column += step) {
        int row = piece.row + 1;
        while (Free(settled, state, column, row + 1)) ++row;
        places.push_back({state, column, row});
      }
    }
    state = kPieceStates[static_cast<std::size_t>(state)].successor;
  } while (state != 0 && state != piece.state);
  return places;
}

// The promise of the well after this landing, with the best place for the next piece if known.
long PromiseAfter(const Field& settled, const Placement& placement,
                  const std::optional<int>& next_kind) {
  const Field after = AfterLanding(settled, placement, 1);
  if (!next_kind || FullRow(after)) return Promise(after);
  long best = std::numeric_limits<long>::min();
  for (const Placement& next : Reachable(after, NewPieceSeen(*next_kind))) {
    best = std::max(best, Promise(AfterLanding(after, next, 1)));
  }
  return best;
}

}  // namespace

PiecePlace NewPieceSeen(int kind) {
  return {kind, 5, 3};
}

std::vector<std::pair<int, int>> CellsOf(int state, int column, int row) {
  std::vector<std::pair<int, int>> cells;
  for (const CellOffset& offset : kPieceStates[static_cast<std::size_t>(state)].cells) {
    cells.emplace_back(column + offset.dx, row + offset.dy);
  }
  return cells;
}

std::optional<Placement> ChoosePlacement(const Field& settled, const PiecePlace& piece,
                                         const std::optional<int>& next_kind) {
  std::optional<Placement> best;
  long best_promise = 0;
  for (const Placement& placement : Reachable(settled, piece)) {
    const long promise = PromiseAfter(settled, placement, next_kind);
    if (!best || promise > best_promise) {
      best = placement;
      best_promise = promise;
    }
  }
  return best;
}

Field AfterLanding(const Field& settled, const Placement& placement, int colour) {
  Field after = settled;
  for (const auto& [x, y] : CellsOf(placement.state, placement.column, placement.landing_row)) {
    after[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = colour;
  }
  return after;
}

std::optional<int> FullRow(const Field& field) {
  for (int row = kRows - 1; row >= 0; --row) {
    if (RowCells(field, row) == kColumns) return row;
  }
  return std::nullopt;
}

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
