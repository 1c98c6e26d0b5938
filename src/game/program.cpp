#include "game/program.h"

#include "game/ask_another_game.h"
#include "game/end_of_game.h"
#include "game/game_set_up.h"
#include "game/piece_cycle.h"
#include "game/shutdown.h"
#include "game/start_up.h"
#include "platform/quit.h"
#include "platform/speaker.h"

namespace {

void PlayGames() {
  do {
    SetUpGame();
    PlayPieces();
    EndOfGame();
  } while (AskAnotherGame());
}

}  // namespace

int RunQuintar() {
  try {
    StartUp();
    PlayGames();
  } catch (const quit::QuitRequest&) {
    // The player quit: the game in progress is abandoned and the run ends as after a "no". A
    // tone cut short by the quit must not go on sounding.
    speaker::NoSound();
  }
  ShutDown();
  return 0;
}
