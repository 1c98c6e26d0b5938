#include "board/rows.h"

#include <cstdint>

#include "board/field.h"
#include "board/prices.h"
#include "decimal.h"
#include "game_state.h"
#include "pacing/delay.h"
#include "pacing/speed_value.h"
#include "pacing/tone.h"
#include "pacing/tones_and_pauses.h"
#include "platform/colours.h"
#include "platform/screen.h"

namespace {

// Rows 0 and 1 are never swept, and above the full row nothing moves down: it is wiped.
constexpr std::int16_t kTopSweptRow = 2;
// The rows tested reach at most this far above the landed piece's bottom.
constexpr int kScanReach = 4;
constexpr int kScoreX = 30;
constexpr int kScoreY = 380;

// Stops at the first empty cell.
bool RowIsFull(std::int16_t row) {
  for (std::int16_t column = 0; column <= kLastColumn; ++column) {
    if (CellIsEmpty(column, row)) return false;
  }
  return true;
}

// Every occupied cell from the full row up to row 2 is erased, each at its price.
void Sweep(std::int16_t full_row) {
  int wiped = 0;
  for (std::int16_t row = full_row; row >= kTopSweptRow; --row) {
    int erased = 0;
    for (std::int16_t column = 0; column <= kLastColumn; ++column) {
      if (CellIsEmpty(column, row)) continue;
      EraseCell(column, row);
      ++erased;
      Game.Score += WipedCellPrice(++wiped, Game.Level);
    }
    if (erased == kLastColumn + 1) ++Game.RowsCleared;
  }
}

// A short tone and a moment of silence after it, heard or not.
void SoundClearing() {
  SoundedPause(kRowClearedHertz, Game.CalibrationUnits * kRowClearedUnits);
  Delay(Game.CalibrationUnits * kAfterRowClearedUnits);
}

// The only place where the score is shown during play; the old number is blackened first.
void RedrawScore() {
  screen::SetColour(colours::kBlack);
  screen::Text(kScoreX, kScoreY, Game.ScoreText.View());
  Game.ScoreText.Assign(DecimalText(Game.Score).View());
  screen::SetColour(colours::kLightGrey);
  screen::Text(kScoreX, kScoreY, Game.ScoreText.View());
}

}  // namespace

void ClearCompletedRows() {
  // The rows at and just above the landed piece, lowest first; at most one full row is handled.
  // Row 2 is tested only as the bottom of a flat bar that never left it, and then the scan goes
  // on to rows 1 and 0 but never leaves the screen.
  std::int16_t row = Game.PieceBottom;
  for (;;) {
    if (RowIsFull(row)) {
      Sweep(row);  // nothing to sweep for a full row 1 or 0, but it still speeds up and sounds
      SetSpeedValue(Game.SpeedValue * kSpeedUp);
      SoundClearing();
      break;
    }
    --row;
    if (row == kTopSweptRow || row < Game.PieceBottom - kScanReach || row < 0) break;
  }
  RedrawScore();
}
