#include "board/controls.h"

#include <cstdint>

#include "board/moves.h"
#include "game_state.h"
#include "platform/keyboard.h"

namespace {

constexpr int kPollsPerCall = 10;
constexpr std::uint8_t kNoKey = 'f';
constexpr std::uint8_t kEscape = 27;
// An arrow key reads as 0 and then its scan code, which is acted on like the character of the
// same code: so "K", "M", "H" and "P" act like the arrows.
constexpr std::uint8_t kLeftArrow = 75;   // "K"
constexpr std::uint8_t kRightArrow = 77;  // "M"
constexpr std::uint8_t kUpArrow = 72;     // "H"
constexpr std::uint8_t kDownArrow = 80;   // "P"

// Paid per call of DropOneRow, the one that finds the piece resting included.
void HardDrop() {
  do {
    DropOneRow();
    Game.Score += Game.Level;
  } while (!Game.Landed);
}

}  // namespace

void HandleKeys() {
  for (int poll = 1; poll <= kPollsPerCall; ++poll) {
    Game.LastKey = keyboard::KeyPressed() ? keyboard::ReadKey() : kNoKey;
    switch (Game.LastKey) {
      case '7':
      case kLeftArrow:
        MoveLeft();
        break;
      case '9':
      case kRightArrow:
        MoveRight();
        break;
      case '8':
      case kUpArrow:
        RotatePiece();
        break;
      case ' ':
      case kDownArrow:
        // Keys typed after the drop stay waiting.
        HardDrop();
        return;
      case kEscape:
        // The remaining polls still act: the piece may still move.
        Game.GameOver = true;
        break;
      default:
        break;
    }
  }
}
