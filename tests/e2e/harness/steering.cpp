#include "steering.h"

#include <algorithm>

#include "board/pieces.h"

namespace e2e {
namespace {

constexpr int kColumns = 11;
constexpr int kRows = 23;
constexpr int kBottom = kRows - 1;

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

std::optional<Placement> ChoosePlacement(const Field& settled, int kind) {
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
      if (!best || rank > best_rank) {
        best = placement;
        best_rank = rank;
      }
    }
    state = kPieceStates[static_cast<std::size_t>(state)].successor;
  } while (state != 0 && state != kind);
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
  for (int row = kBottom; row >= 0; --row) {
    if (RowCells(field, row) == kColumns) return row;
  }
  return std::nullopt;
}

int KindColour(int state) {
  return kPieceKinds[static_cast<std::size_t>(kPieceStates[static_cast<std::size_t>(state)].kind)]
      .colour;
}

std::optional<std::pair<Frame, PiecePlace>> WaitForPiece(Session& session, const Field& settled,
                                                         Milliseconds timeout) {
  std::optional<PiecePlace> piece;
  const auto frame = session.WaitForFrame(
      [&](const Frame& f) {
        const Field field = FieldOf(f);
        for (std::size_t row = 0; row < kRows; ++row) {
          for (std::size_t column = 0; column < kColumns; ++column) {
            if (settled[row][column] != 0 && field[row][column] != settled[row][column]) {
              return false;
            }
          }
        }
        piece = FallingPiece(field, settled);
        return piece.has_value();
      },
      timeout);
  if (!frame || !piece) return std::nullopt;
  return std::make_pair(*frame, *piece);
}

std::optional<Wipe> PlayUntilRowWiped(Session& session) {
  Field settled{};
  long score_before = 0;
  for (int piece_number = 0; piece_number < 40; ++piece_number) {
    const auto seen = WaitForPiece(session, settled);
    if (!seen) {
      ADD_FAILURE() << "piece " << piece_number << " not found on the screen";
      return std::nullopt;
    }
    const auto& [frame, piece] = *seen;
    if (piece_number > 0) {
      const auto shown = ScoreShown(frame);
      if (!shown) {
        ADD_FAILURE() << "no score shown";
        return std::nullopt;
      }
      score_before = *shown;
    }
    const int kind = kPieceStates[static_cast<std::size_t>(piece.state)].kind;
    const auto target = ChoosePlacement(settled, kind);
    if (!target) {
      ADD_FAILURE() << "no place for the piece";
      return std::nullopt;
    }
    const Field landed = AfterLanding(settled, *target, KindColour(kind));
    // Turned and shifted first; the drop only once the piece stands above its place, so that the
    // rows it falls by the drop are known.
    std::vector<std::string> keys = KeysFor(piece, *target);
    keys.pop_back();
    PiecePlace above = piece;
    if (!keys.empty()) {
      session.Press(keys);
      const auto placed = session.WaitForFrame(
          [&](const Frame& f) {
            const auto now = FallingPiece(FieldOf(f), settled);
            if (now) above = *now;
            return now && now->state == target->state && now->column == target->column;
          },
          10s);
      if (!placed) {
        ADD_FAILURE() << "the piece did not reach its column";
        return std::nullopt;
      }
    }
    session.Press({"space"});
    const auto full = FullRow(landed);
    if (!full) {
      settled = landed;
      continue;
    }
    // Every cell from the full row up to row 2 goes and nothing moves down.
    Field expected = landed;
    Wipe wipe;
    for (std::size_t row = 2; row <= static_cast<std::size_t>(*full); ++row) {
      for (int& colour : expected[row]) {
        wipe.cells += colour != 0 ? 1 : 0;
        colour = 0;
      }
    }
    // The next piece enters the wiped well at once.
    const auto next = WaitForPiece(session, expected);
    if (!next) {
      const auto now = session.Capture();
      ADD_FAILURE() << "row " << *full << " was not wiped: expected\n"
                    << Picture(expected) << "on the screen\n"
                    << (now ? Picture(FieldOf(*now)) : "nothing");
      return std::nullopt;
    }
    const auto score_after = ScoreShown(next->first);
    if (!score_after) {
      ADD_FAILURE() << "no score shown after the wipe";
      return std::nullopt;
    }
    wipe.score_before = score_before;
    wipe.score_after = *score_after;
    wipe.drop_rows = target->landing_row - above.row;
    return wipe;
  }
  ADD_FAILURE() << "no full row in 40 pieces";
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
