#include "board/controls.h"

#include <cstdint>

#include "board/moves.h"
#include "board/prices.h"
#include "game_state.h"
#include "platform/keyboard.h"

namespace {

constexpr int kPollsPerCall = 10;
constexpr std::uint8_t kNoKey = 'f';

void HardDrop() {
  do {
    DropOneRow();
    Game.Score += DropPay(Game.Level);
  } while (!Game.Landed);
}

}  // namespace

void HandleKeys() {
  for (int poll = 1; poll <= kPollsPerCall; ++poll) {
    Game.LastKey = keyboard::KeyPressed() ? keyboard::ReadKey() : kNoKey;
    // An arrow key reads as 0 and then its scan code, which is acted on like the character of
    // the same code: so "K", "M", "H" and "P" act like the arrows.
    switch (Game.LastKey) {
      case '7':
      case keyboard::scan::kLeft:
        MoveLeft();
        break;
      case '9':
      case keyboard::scan::kRight:
        MoveRight();
        break;
      case '8':
      case keyboard::scan::kUp:
        RotatePiece();
        break;
      case keyboard::kBlank:
      case keyboard::scan::kDown:
        // Keys typed after the drop stay waiting.
        HardDrop();
        return;
      case keyboard::kEscape:
        // The remaining polls still act: the piece may still move.
        Game.GameOver = true;
        break;
      default:
        break;
    }
  }
}
