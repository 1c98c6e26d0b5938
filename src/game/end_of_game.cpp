#include "game/end_of_game.h"

#include "game/high_score_check.h"
#include "game_state.h"
#include "pacing/delay.h"
#include "pacing/tone.h"
#include "scores/listings.h"

void EndOfGame() {
  Delay(Game.CalibrationUnits * 12);
  SoundedPause(456, Game.CalibrationUnits * 50);
  SoundedPause(228, Game.CalibrationUnits * 50);
  CountGame();
  if (Game.Qualified) ShowHighScores();
}

void CountGame() {
  CheckHighScore();
  ++Game.GamesPlayed;
}
