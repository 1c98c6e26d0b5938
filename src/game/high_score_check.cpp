#include "game/high_score_check.h"

#include "game_state.h"
#include "scores/name_entry.h"

void CheckHighScore() {
  // Best rank first, so that a score ties below every entry with the same score.
  Game.Qualified = false;
  Game.HighScoreRank = 0;
  do {
    ++Game.HighScoreRank;
    if (Game.HighScoreTable[Game.HighScoreRank].Score < Game.Score) EnterName(Game.HighScoreRank);
  } while (!Game.Qualified && Game.HighScoreRank != kHighScoreRanks);
}
