#include "game/program.h"

#include "game/ask_another_game.h"
#include "game/end_of_game.h"
#include "game/game_set_up.h"
#include "game/piece_cycle.h"
#include "game/play_watch.h"
#include "game/shutdown.h"
#include "game/start_up.h"
#include "game_state.h"
#include "platform/quit.h"
#include "platform/speaker.h"

namespace {

// One game from its set-up to its listing.
void PlayGame() {
  const std::uint16_t games_before = Game.GamesPlayed;
  try {
    PlayStarts();
    SetUpGame();
    PlayPieces();
    PlayOver();
    EndOfGame();
  } catch (const quit::QuitRequest&) {
    // A tone cut short by the quit must not go on sounding.
    speaker::NoSound();
    // Quitting in the middle of a game ends it as ESC would: it is over with the score it has,
    // it counts, and the score goes through the high-score check like any other (its name entry
    // ends at once, with nothing typed). The player has left: no pause or jingle is taken.
    if (Game.GamesPlayed == games_before) {
      Game.GameOver = true;
      CountGame();
    }
    throw;
  }
}

void PlayGames() {
  do {
    PlayGame();
  } while (AskAnotherGame());
}

}  // namespace

int RunQuintar() {
  try {
    StartUp();
    PlayGames();
  } catch (const quit::QuitRequest&) {
    // The player quit: the run ends as after a "no".
  }
  ShutDown();
  return 0;
}
