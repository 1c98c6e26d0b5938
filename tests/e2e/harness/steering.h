// Playing towards a full row: the test reads the well from the screen, picks for each piece a
// turn and a column, looking ahead to the piece in the preview, and drops it there with the
// game's own keys.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "placement.h"
#include "session.h"

namespace e2e {

// The colour of a piece state's kind.
int KindColour(int state);

// The kind the preview shows whole, if it shows one.
std::optional<int> PreviewKind(const Frame& frame);

// A steady frame with the falling piece in the well on top of the `settled` cells.
std::optional<std::pair<Frame, PiecePlace>> WaitForPiece(Session& session, const Field& settled,
                                                         Milliseconds timeout = 20s);

// What the row clearing of a steered game did.
struct Wipe {
  long cells = 0;         // wiped
  long score_before = 0;  // shown before the last piece fell
  long score_after = 0;   // shown after its landing
  long drop_rows = 0;     // the last piece's hard drop, from where it was last seen
};

// Steers piece after piece (window keys, preview on) until cells are wiped, as the well on the
// screen shows it; fails the test and gives nothing when that does not happen within 40 pieces.
std::optional<Wipe> PlayUntilRowWiped(Session& session);

}  // namespace e2e
