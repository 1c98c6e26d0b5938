// The few ANSI escape sequences the console sends to a terminal.
#pragma once

#include <array>
#include <string>

namespace ansi {

// The PC numbers its colours blue-green-red, ANSI red-green-blue: EGA colour n is ANSI colour
// kEgaToAnsi[n], and the bright half (8 to 15) is the bright half of ANSI.
inline constexpr std::array<int, 8> kEgaToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// The SGR parameter of an EGA text colour 0 to 15: 30-37 for the dark ones, 90-97 for the bright.
constexpr int ForegroundParameter(int ega_colour) {
  const int base = ega_colour < 8 ? 30 : 90;
  return base + kEgaToAnsi[static_cast<std::size_t>(ega_colour % 8)];
}

// The text colour on the PC's black: the old screen was black behind every text, and a terminal
// whose own background is light would show its light grey and yellow all but unreadable.
inline std::string OnBlack(int ega_colour) {
  return "\x1b[" + std::to_string(ForegroundParameter(ega_colour)) + ";40m";
}

inline constexpr char kResetColours[] = "\x1b[0m";
// The window title of the terminal (OSC 2).
inline constexpr char kTitleQuintar[] = "\x1b]2;QUINTAR\x07";
inline constexpr char kClearAndHome[] = "\x1b[H\x1b[2J";

}  // namespace ansi
