#include "steering.h"

#include <algorithm>
#include <tuple>

#include "board/pieces.h"
#include "placement.h"

namespace e2e {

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
        for (std::size_t row = 0; row < settled.size(); ++row) {
          for (std::size_t column = 0; column < settled[row].size(); ++column) {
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

// A steady frame with a piece just come in at the top and the cells below it that have settled,
// once they are no longer those of `before` (the last piece has landed).
std::optional<std::tuple<Frame, PiecePlace, Field>> WaitForNewPiece(
    Session& session, const std::optional<Field>& before) {
  std::optional<PiecePlace> piece;
  Field settled{};
  const auto frame = session.WaitForFrame(
      [&](const Frame& f) {
        const Field field = FieldOf(f);
        Field top{};
        std::copy(field.begin(), field.begin() + 6, top.begin());
        piece = FallingPiece(top, Field{});
        if (!piece || piece->row > 3) return false;
        settled = field;
        for (const auto& [column, row] : CellsOf(piece->state, piece->column, piece->row)) {
          settled[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = 0;
        }
        return !before || settled != *before;
      },
      20s);
  if (!frame || !piece) return std::nullopt;
  return std::make_tuple(*frame, *piece, settled);
}

std::optional<Wipe> PlayUntilRowWiped(Session& session) {
  long score_before = 0;
  long drop_rows = 0;
  std::optional<Field> before;
  Field landed{};  // where the last piece was meant to land
  for (int piece_number = 0; piece_number < 40; ++piece_number) {
    const auto seen = WaitForNewPiece(session, before);
    if (!seen) {
      const auto now = session.Capture();
      ADD_FAILURE() << "piece " << piece_number << " not found on the screen; the well is\n"
                    << (now ? Picture(FieldOf(*now)) : std::string("(no screenshot)"));
      return std::nullopt;
    }
    const auto& [frame, piece, settled] = *seen;
    if (piece_number > 0) {
      const auto shown = ScoreShown(frame);
      if (!shown) {
        ADD_FAILURE() << "no score shown";
        return std::nullopt;
      }
      // The last piece's five cells and the ones before it, less what is left, were wiped.
      const int wiped = OccupiedCells(*before) + 5 - OccupiedCells(settled);
      if (wiped > 0) {
        // The full row and every cell above it up to row 2 are gone; nothing moved down.
        Field expected = landed;
        for (std::size_t row = 2; row <= static_cast<std::size_t>(FullRow(landed).value_or(1));
             ++row) {
          expected[row].fill(0);
        }
        if (settled != expected) {
          ADD_FAILURE() << "after the wipe the well should be\n"
                        << Picture(expected) << "but it is\n"
                        << Picture(settled);
          return std::nullopt;
        }
        return Wipe{wiped, score_before, *shown, drop_rows};
      }
      score_before = *shown;
    }
    before = settled;
    const int kind = kPieceStates[static_cast<std::size_t>(piece.state)].kind;
    const auto target = ChoosePlacement(settled, kind);
    if (!target) {
      ADD_FAILURE() << "no place for the piece on\n" << Picture(settled);
      return std::nullopt;
    }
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
          20s);
      if (!placed) {
        ADD_FAILURE() << "the piece in state " << piece.state << " at " << piece.column << ","
                      << piece.row << " did not reach state " << target->state << " at column "
                      << target->column << "; it is in state " << above.state << " at "
                      << above.column << "," << above.row;
        return std::nullopt;
      }
    }
    session.Press({"space"});
    drop_rows = target->landing_row - above.row;
    landed = AfterLanding(settled, *target, KindColour(kind));
  }
  ADD_FAILURE() << "no full row in 40 pieces";
  return std::nullopt;
}

}  // namespace e2e
