/*
 * Draws the empty well and resets the shared record for a new game, then pauses. Game.Level must
 * be set before, since the fall speed comes from it.
 */
#include "game/game_set_up.h"

#include "board/field.h"
#include "game_state.h"
#include "pacing/delay.h"
#include "pacing/speed_value.h"
#include "pacing/tones_and_pauses.h"
#include "platform/colours.h"
#include "platform/screen.h"

void SetUpGame() {
  screen::Clear();
  screen::SetColour(colours::kGreen);
  if (Game.ShowNext) screen::Text(0, 202, "NEXT :");
  // The floor and the two walls of the well.
  screen::SetColour(colours::kYellow);
  screen::Line(kLeftWallX, kFloorY, kRightWallX, kFloorY);
  screen::Line(kLeftWallX, 0, kLeftWallX, kFloorY);
  screen::Line(kRightWallX, 0, kRightWallX, kFloorY);
  // Level 1 gives 90 and level 9 gives 10, so a higher level waits fewer steps for each row.
  SetSpeedValue(100 - 10 * Game.Level);
  Game.Score = 0;
  Game.ScoreText = {};
  Game.GameOver = false;
  Game.PiecesPlaced = 0;
  Game.RowsCleared = 0;
  Delay(Game.CalibrationUnits * kBeforeFirstPieceUnits);
}
