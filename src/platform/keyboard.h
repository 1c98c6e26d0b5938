// The keyboard: one buffer of keys from the window and from the terminal, in the order typed.
// Printable keys arrive as their code page 437 code, the control keys as the codes below; an
// extended key arrives as 0 followed by its scan code.
//
// Both calls throw quit::QuitRequest while the player has asked to quit.
#pragma once

#include <cstdint>

namespace keyboard {

inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEscape = 27;
inline constexpr std::uint8_t kBlank = ' ';

// The scan codes of the extended keys, read after their 0.
namespace scan {
inline constexpr std::uint8_t kF1 = 59;  // F1 to F10 are 59 to 68
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
}  // namespace scan

// True when a key (or the scan code of an extended key) is waiting. Never waits.
bool KeyPressed();

// Takes the next key from the buffer, waiting for one if need be. Nothing is echoed.
std::uint8_t ReadKey();

}  // namespace keyboard
