/*
 * Fills the shared Game record while the console is in use, and opens the graphics screen last.
 */
#include "game/start_up.h"

#include "board/pieces.h"
#include "board/spawn.h"
#include "game/ask_level.h"
#include "game/calibrate_speed.h"
#include "game/graphics_start.h"
#include "game/intro.h"
#include "game_state.h"
#include "platform/graphics.h"
#include "platform/rng.h"
#include "scores/high_scores.h"

void StartUp() {
  rng::SeedFromClock();
  Game.SoundOn = true;
  if (graphics::RegisterDriver() < 0) GraphicsFailure("EGA/VGA");
  ShowIntro();
  Game.ShowNext = true;
  LoadHighScores();
  // CalibrationUnits is 0 until this has run, and pauses multiplied by it would be 0 counts long.
  CalibrateSpeed();
  DrawNextKind();
  Game.GamesPlayed = 0;
  InitPieceColours();
  AskLevel();
  OpenGraphics();
}
