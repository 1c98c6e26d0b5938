#include "steering.h"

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

}  // namespace e2e
