// The keyboard: one buffer of keys from the window and from the terminal, in the order typed.
// Printable keys arrive as their code page 437 code; Enter 13, ESC 27, Backspace 8, Tab 9; an
// extended key arrives as 0 followed by its scan code (up 72, left 75, right 77, down 80).
//
// Both calls throw quit::QuitRequest while the player has asked to quit.
#pragma once

#include <cstdint>

namespace keyboard {

// True when a key (or the scan code of an extended key) is waiting. Never waits.
bool KeyPressed();

// Takes the next key from the buffer, waiting for one if need be. Nothing is echoed.
std::uint8_t ReadKey();

}  // namespace keyboard
