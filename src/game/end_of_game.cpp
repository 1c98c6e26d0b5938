/*
 * Ends a game in two separate parts, so that a quit can count the game without the jingle.
 */
#include "game/end_of_game.h"

#include "game/high_score_check.h"
#include "game/play_watch.h"
#include "game_state.h"
#include "pacing/delay.h"
#include "pacing/tone.h"
#include "pacing/tones_and_pauses.h"
#include "scores/listings.h"

void ClosingJingle() {
  Delay(Game.CalibrationUnits * kBeforeJingleUnits);
  SoundedPause(kJingleHighHertz, Game.CalibrationUnits * kJingleToneUnits);
  SoundedPause(kJingleLowHertz, Game.CalibrationUnits * kJingleToneUnits);
}

void EndOfGame() {
  ClosingJingle();
  CountGame();
  // Qualified is fresh here: CheckHighScore, run by CountGame, clears it before looking for a
  // rank.
  if (Game.Qualified) ShowHighScores();
}

void CountGame() {
  CheckHighScore();
  ++Game.GamesPlayed;
  GameCounted();
}
