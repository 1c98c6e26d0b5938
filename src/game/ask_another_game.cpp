#include "game/ask_another_game.h"

#include <string_view>

#include "game/level_key.h"
#include "game_state.h"
#include "platform/colours.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace {

// Every question stands at the top of the screen, over whatever the game left there.
void ShowQuestion(std::string_view question, int colour) {
  screen::SetColour(colour);
  screen::Text(0, 10, question);
}

void Ask(std::string_view question) {
  ShowQuestion(question, colours::kYellow);
}
void Unask(std::string_view question) {
  ShowQuestion(question, colours::kBlack);
}

// Reads keys until Y or N in either case; true for yes.
bool ReadYes() {
  for (;;) {
    switch (keyboard::ReadKey()) {
      case 'Y':
      case 'y':
        return true;
      case 'N':
      case 'n':
        return false;
      default:
        break;
    }
  }
}

std::int16_t ReadLevel() {
  std::uint8_t key = 0;
  do {
    key = keyboard::ReadKey();
  } while (!IsLevelKey(key));
  return LevelOfKey(key);
}

bool AskYesNo(std::string_view question) {
  Ask(question);
  const bool yes = ReadYes();
  Unask(question);
  return yes;
}

}  // namespace

bool AskAnotherGame() {
  Ask("ANOTHER (Y/N)");
  // After a no the question stays until the graphics screen closes.
  if (!ReadYes()) return false;
  Unask("ANOTHER (Y/N)");
  Ask("LEVEL (1-9)");
  Game.Level = ReadLevel();
  Unask("LEVEL (1-9)");
  Game.ShowNext = AskYesNo("SHOW NEXT (Y/N)");
  Game.SoundOn = AskYesNo("SOUND (Y/N)");
  return true;
}
