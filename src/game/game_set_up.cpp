#include "game/game_set_up.h"

#include "game_state.h"
#include "pacing/delay.h"
#include "pacing/speed_value.h"
#include "platform/colours.h"
#include "platform/screen.h"

void SetUpGame() {
  screen::Clear();
  screen::SetColour(colours::kGreen);
  if (Game.ShowNext) screen::Text(0, 202, "NEXT :");
  // The floor and the two walls of the well.
  screen::SetColour(colours::kYellow);
  screen::Line(238, 463, 463, 463);
  screen::Line(238, 0, 238, 463);
  screen::Line(463, 0, 463, 463);
  SetSpeedValue(100 - 10 * Game.Level);
  Game.Score = 0;
  Game.ScoreText = {};
  Game.GameOver = false;
  Delay(Game.CalibrationUnits * 90);
}
