// Playing towards a full row: the test reads the well from the screen, picks for each piece a
// turn and a column that fill the lowest row that can still be filled without covering a gap in
// it, and drops the piece there with the game's own keys.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "session.h"

namespace e2e {

struct Placement {
  int state = 0;
  int column = 0;
  int landing_row = 0;  // the pivot's row after the drop
};

// The cells a piece in that state covers with its pivot there, as (column, row).
std::vector<std::pair<int, int>> CellsOf(int state, int column, int row);

// Where a piece of this kind best goes on this well; nothing when no place is free.
std::optional<Placement> ChoosePlacement(const Field& settled, int kind);

// The well after the piece landed there (without any row clearing).
Field AfterLanding(const Field& settled, const Placement& placement, int colour);
// The lowest full row, if any.
std::optional<int> FullRow(const Field& field);

// The colour of a piece state's kind.
int KindColour(int state);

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

// Steers piece after piece (window keys, preview on) until a row is full and wiped; fails the
// test and gives nothing when that does not happen within 40 pieces.
std::optional<Wipe> PlayUntilRowWiped(Session& session);

// The window keys that turn and shift the piece from where it is and drop it: "8" per turn,
// "7" or "9" per column, then the blank.
std::vector<std::string> KeysFor(const PiecePlace& now, const Placement& target);

}  // namespace e2e
