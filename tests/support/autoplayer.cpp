#include "autoplayer.h"

#include <array>
#include <cstdlib>
#include <limits>
#include <optional>

#include "board/field.h"
#include "board/pieces.h"
#include "game_state.h"

namespace {

constexpr int kColumns = 11;
constexpr int kRows = kBottomRow + 1;
constexpr int kSpawnColumn = 5;
constexpr int kTopSweptRow = 2;
constexpr int kScanReach = 4;
constexpr char kTurn = '8';
constexpr char kLeft = '7';
constexpr char kRight = '9';
constexpr char kDrop = ' ';
constexpr char kEscape = 27;

using Well = std::array<std::array<bool, kColumns>, kRows>;

struct Placement {
  std::int16_t state;
  int column;
  int row;
};

bool Inside(int column, int row) {
  return column >= 0 && column < kColumns && row >= 0 && row < kRows;
}

bool Fits(const Well& well, std::int16_t state, int column, int row) {
  for (const CellOffset& cell : kPieceStates[state].cells) {
    const int x = column + cell.dx;
    const int y = row + cell.dy;
    if (!Inside(x, y) || well[y][x]) return false;
  }
  return true;
}

// The pivot's reach as the moves bound it: the bars have bounds of their own.
bool MayStandAt(std::int16_t state, int column) {
  if (state == kFlatBar) return column >= 2 && column <= 8;
  if (state == kUprightBar) return column >= 0 && column <= 10;
  return column >= 1 && column <= 9;
}

bool MayTurn(std::int16_t state, int column, int row) {
  if (state == kFlatBar) return row < 20;
  if (state == kUprightBar) return column > 1 && column < 9;
  return true;
}

// The well as the screen shows it, without the falling piece.
Well WellWithoutPiece() {
  Well well{};
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      well[row][column] =
          !CellIsEmpty(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row));
    }
  }
  for (const CellOffset& cell : kPieceStates[Game.PieceState].cells) {
    const int x = Game.PieceColumn + cell.dx;
    const int y = Game.PieceRow + cell.dy;
    if (Inside(x, y)) well[y][x] = false;
  }
  return well;
}

// Where a piece from `start` comes to rest after `turns` turns and a shift to `column`, if it gets
// there.
std::optional<Placement> Reach(const Well& well, Placement start, int turns, int column) {
  std::int16_t state = start.state;
  const int row = start.row;
  int at = start.column;
  for (int turn = 0; turn < turns; ++turn) {
    const std::int16_t next = kPieceStates[state].successor;
    if (next == 0 || !MayTurn(state, at, row) || !Fits(well, next, at, row)) return std::nullopt;
    state = next;
  }
  while (at != column) {
    const int step = column < at ? -1 : 1;
    if (!MayStandAt(state, at + step) || !Fits(well, state, at + step, row)) return std::nullopt;
    at += step;
  }
  int resting = row;
  while (resting + kPieceStates[state].bottom_offset < kBottomRow &&
         Fits(well, state, at, resting + 1)) {
    ++resting;
  }
  return Placement{state, at, resting};
}

bool RowIsFull(const Well& well, int row) {
  for (const bool occupied : well[row]) {
    if (!occupied) return false;
  }
  return true;
}

// The landing's clearing as the game does it: the lowest full row near the piece's bottom wipes
// itself and everything above it up to row 2. Returns the full rows wiped.
int Clear(Well& well, int bottom) {
  for (int row = bottom; row >= 0 && row >= bottom - kScanReach; --row) {
    if (row < bottom && row == kTopSweptRow) break;
    if (!RowIsFull(well, row)) continue;
    int full = 0;
    for (int swept = row; swept >= kTopSweptRow; --swept) {
      full += RowIsFull(well, swept) ? 1 : 0;
      well[swept].fill(false);
    }
    return full;
  }
  return 0;
}

// Lower is better: covered gaps cost most, then the stack's height and its roughness.
long Cost(const Well& well, int rows_cleared, bool four_rows) {
  long holes = 0;
  long heights = 0;
  long highest = 0;
  long roughness = 0;
  long previous = -1;
  long in_last_column = 0;
  for (int column = 0; column < kColumns; ++column) {
    long height = 0;
    for (int row = 0; row < kRows; ++row) {
      if (!well[row][column]) {
        if (height > 0) ++holes;
        continue;
      }
      if (height == 0) height = kRows - row;
      if (column == kColumns - 1) ++in_last_column;
    }
    heights += height;
    highest = std::max(highest, height);
    if (previous >= 0) roughness += std::labs(height - previous);
    previous = height;
  }
  long cost = holes * 4 + heights * 2 + highest * highest * 8 + roughness - rows_cleared * 10;
  if (four_rows) {
    // Smaller clearings are put off for as long as the stack allows.
    cost += holes * 30 + in_last_column * 500;
    cost += rows_cleared >= 4 ? -100'000 : rows_cleared > 0 ? 5'000 : 0;
  }
  return cost;
}

// Every landing a piece from `start` can reach: `visit(turns, column, well after, rows cleared)`.
template <class Visit>
void ForEachLanding(const Well& well, Placement start, Visit visit) {
  for (int turns = 0; turns < 4; ++turns) {
    for (int column = 0; column < kColumns; ++column) {
      const auto placement = Reach(well, start, turns, column);
      if (!placement) continue;
      Well after = well;
      for (const CellOffset& cell : kPieceStates[placement->state].cells) {
        after[placement->row + cell.dy][placement->column + cell.dx] = true;
      }
      const int cleared =
          Clear(after, placement->row + kPieceStates[placement->state].bottom_offset);
      visit(turns, column, after, cleared);
    }
  }
}

}  // namespace

std::string AutoPlayer::AtPoll() {
  if (Game.PiecesPlaced != pieces_seen_) {
    pieces_seen_ = Game.PiecesPlaced;
    polls_since_spawn_ = 0;
  }
  // The first poll after a piece comes in discards what was typed before it.
  if (++polls_since_spawn_ != 2) return "";
  if (aims_.pieces != 0 && pieces_seen_ >= aims_.pieces) return std::string(1, kEscape);
  return Plan();
}

std::string AutoPlayer::Plan() const {
  const Well well = WellWithoutPiece();
  const Placement start{Game.PieceState, Game.PieceColumn, Game.PieceRow};
  const Placement next_start{Game.NextKind, start.column, start.row};
  long best_cost = std::numeric_limits<long>::max();
  std::string best;
  ForEachLanding(well, start, [&](int turns, int column, const Well& after, int cleared) {
    // The next piece's best landing counts too: a place that leaves it nowhere good is poor.
    long cost = std::numeric_limits<long>::max();
    ForEachLanding(after, next_start, [&](int, int, const Well& then, int then_cleared) {
      cost = std::min(cost, Cost(then, then_cleared, aims_.four_rows));
    });
    // What this landing leaves counts as well, so that a clearing is never put off.
    const long now = Cost(after, cleared, aims_.four_rows);
    cost = now + (cost == std::numeric_limits<long>::max() ? now : cost);
    if (cost >= best_cost) return;
    best_cost = cost;
    const int shift = column - start.column;
    best.assign(static_cast<std::size_t>(turns), kTurn);
    best.append(static_cast<std::size_t>(std::abs(shift)), shift < 0 ? kLeft : kRight);
    best.push_back(kDrop);
  });
  return best;
}
