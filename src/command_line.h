// What the program makes of its command line, before anything of the game starts: with no
// arguments the game is played; "--help" and "--version" answer and end the run; anything else is
// refused, so that a mistyped option never starts a game the player did not ask for.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>

namespace command_line {

inline constexpr int kRefused = 2;

// The arguments after the program's name. Returns the exit code when the run ends here, once the
// answer is on `out` or the refusal on `err`; nothing when the game is to be played.
std::optional<int> Answer(std::span<const char* const> arguments, std::ostream& out,
                          std::ostream& err);

// The text of "--help": what the game is, its keys and where its scores are kept.
std::string Usage();

}  // namespace command_line
