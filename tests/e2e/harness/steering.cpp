#include "steering.h"

#include "board/pieces.h"
#include "placement.h"

namespace e2e {
namespace {

// The well under the next piece once the last one has landed as planned: a full row is wiped
// with every cell above it up to row 2, and nothing moves down.
Field WellAfter(const Field& landed) {
  Field well = landed;
  if (const auto full = FullRow(landed)) {
    for (int row = 2; row <= *full; ++row) well[static_cast<std::size_t>(row)].fill(0);
  }
  return well;
}

}  // namespace

int KindColour(int state) {
  return kPieceKinds[static_cast<std::size_t>(kPieceStates[static_cast<std::size_t>(state)].kind)]
      .colour;
}

std::optional<int> PreviewKind(const Frame& frame) {
  for (int kind = 1; kind <= kLastPieceKind; ++kind) {
    bool shown = true;
    for (const auto& [column, row] : CellsOf(kind, -5, 10)) {
      shown = shown && CellFigureColour(frame, column, row) == KindColour(kind);
    }
    if (shown) return kind;
  }
  return std::nullopt;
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

std::optional<Wipe> PlayUntilRowWiped(Session& session) {
  Field settled{};
  std::optional<Field> landed;  // where the last piece was sent, before any wipe
  long score_before = 0;
  long drop_rows = 0;
  for (int piece_number = 0; piece_number < 40; ++piece_number) {
    // Wherever the piece has got to by the time the screen is read: a busy machine may show it
    // only rows below where it came in.
    const auto seen = WaitForPiece(session, settled);
    if (!seen) {
      const auto now = session.Capture();
      ADD_FAILURE() << "piece " << piece_number << " not seen on the well\n"
                    << Picture(settled) << "but the well is\n"
                    << (now ? Picture(FieldOf(*now)) : std::string("(no screenshot)"));
      return std::nullopt;
    }
    const auto& [frame, piece] = *seen;
    if (landed) {
      const auto shown = ScoreShown(frame);
      if (!shown) {
        ADD_FAILURE() << "no score shown";
        return std::nullopt;
      }
      if (FullRow(*landed)) {
        return Wipe{OccupiedCells(*landed) - OccupiedCells(settled), score_before, *shown,
                    drop_rows};
      }
      score_before = *shown;
    }
    const auto target = ChoosePlacement(settled, piece, PreviewKind(frame));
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
    landed = AfterLanding(settled, *target, KindColour(piece.state));
    settled = WellAfter(*landed);
  }
  ADD_FAILURE() << "no full row in 40 pieces";
  return std::nullopt;
}

}  // namespace e2e
