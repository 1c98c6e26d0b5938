#include "game/shutdown.h"

#include "contact.h"
#include "game_state.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/quit.h"
#include "scores/high_scores.h"
#include "scores/listings.h"

namespace {

void AwaitEnter() {
  try {
    do {
      Game.LastKey = keyboard::ReadKey();
    } while (Game.LastKey != keyboard::kEnter);
  } catch (const quit::QuitRequest&) {
    // Quitting here is the same as pressing Enter.
  }
}

}  // namespace

void ShutDown() {
  graphics::Close();
  SaveHighScores();
  // A quit at the level prompt, or a save that was asked for again, leaves its prompt line open.
  console::FreshLine();
  ShowFarewell();
  console::EndLine();
  console::Write("Mail feedback to :   ");
  // A build setting, not text of the game's code page.
  console::WriteUtf8(kContactAddress);
  console::EndLine();
  console::EndLine();
  console::Write("  PRESS ENTER ");
  console::EndLine();
  // A player who quit has left already and is not asked to press Enter.
  if (!quit::Requested()) AwaitEnter();
}
