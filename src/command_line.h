// What the program makes of its command line, before anything of the game starts: with no
// arguments the game is played; "--help" and "--version" answer and end the run; "--record",
// "--replay" and "--verify" name a record file; "--table" names a world table to play for and
// "--send" a record to send to one; anything else is refused, so that a mistyped option never
// starts a game the player did not ask for.
#pragma once

#include <cstddef>
#include <ostream>
#include <span>
#include <string>
#include <variant>

#include "exit_code.h"

namespace command_line {

// A run of games, each one written to `record_file` as it ends when one is named. With a `table`
// (its address), each game is dealt from the table's seed and the games that entered a name are
// sent to it when the run is over.
struct Play {
  std::string record_file;
  std::string table;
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

// Every game of a record file sent to the world table at `table`, under `name` (empty: the
// player's login name).
struct Send {
  std::string file;
  std::string table;
  std::string name;
  friend bool operator==(const Send&, const Send&) = default;
};

// The exit code of a run that ends here, or what the run is to do.
using Outcome = std::variant<int, Play, Replay, Verify, Send>;

// The arguments after the program's name. A run that ends here has its answer on `out` or its
// refusal on `err` when this returns.
Outcome Answer(std::span<const char* const> arguments, std::ostream& out, std::ostream& err);

// The text of "--help": what the game is, its keys, its options and where its scores are kept.
std::string Usage();

}  // namespace command_line
