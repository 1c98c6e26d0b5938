#include "game/program.h"

#include "game/flow.h"
#include "game/prompts.h"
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
