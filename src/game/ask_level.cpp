/*
 * Asks on the console until a digit from 1 to 9 is pressed, then stores it in Game.Level.
 */
#include "game/ask_level.h"

#include "game/level_key.h"
#include "game_state.h"
#include "platform/console.h"
#include "platform/keyboard.h"

void AskLevel() {
  std::uint8_t key = 0;
  do {
    console::EndLine();
    console::EndLine();
    console::EndLine();
    console::Write("                     WHAT'S YOUR LEVEL ? (1-9) >");
    key = keyboard::ReadKey();
    // ESC gets a notice before the prompt comes again; other wrong keys just repeat the prompt.
    if (key == keyboard::kEscape) {
      console::Write("Don't use ESC yet.");
      console::EndLine();
    }
  } while (!IsLevelKey(key));
  Game.Level = LevelOfKey(key);
}
