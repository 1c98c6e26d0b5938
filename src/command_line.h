// What the program makes of its command line, before anything of the game starts: with no
// arguments the game is played; "--help" and "--version" answer and end the run; "--record",
// "--replay" and "--verify" name a record file; anything else is refused, so that a mistyped
// option never starts a game the player did not ask for.
#pragma once

#include <cstddef>
#include <ostream>
#include <span>
#include <string>
#include <variant>

namespace command_line {

inline constexpr int kRefused = 2;

// A run of games, each one written to `record_file` as it ends when one is named.
struct Play {
  std::string record_file;
  friend bool operator==(const Play&, const Play&) = default;
};
// Game `game` (from 1) of a record file, watched in the window.
struct Replay {
  std::string file;
  std::size_t game = 1;
  friend bool operator==(const Replay&, const Replay&) = default;
};
// Every game of a record file checked, with no window and no pauses.
struct Verify {
  std::string file;
  friend bool operator==(const Verify&, const Verify&) = default;
};

// The exit code of a run that ends here, or what the run is to do.
using Outcome = std::variant<int, Play, Replay, Verify>;

// The arguments after the program's name. A run that ends here has its answer on `out` or its
// refusal on `err` when this returns.
Outcome Answer(std::span<const char* const> arguments, std::ostream& out, std::ostream& err);

// The text of "--help": what the game is, its keys, its options and where its scores are kept.
std::string Usage();

}  // namespace command_line
