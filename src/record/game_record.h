// A recorded game: what it started from, the keys each key poll read, and what it came to.
// Plain data: the game and the platform play no part in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace record {

// The keys read after one key poll of a game: polls are counted from 1 at the game's set-up, and
// only the polls that read keys are kept.
struct KeyPoll {
  std::uint64_t poll = 0;
  std::vector<std::uint8_t> keys;
  friend bool operator==(const KeyPoll&, const KeyPoll&) = default;
};

// What a game came to: kept as a check that a playback reached the same end.
struct Tally {
  std::int32_t score = 0;
  std::uint32_t pieces = 0;
  std::uint32_t rows = 0;
  friend bool operator==(const Tally&, const Tally&) = default;
};

struct GameRecord {
  int level = 1;
  bool preview = true;
  bool sound = true;
  // The random sequence at the game's start: its seed and the numbers drawn since.
  std::uint32_t seed = 0;
  std::uint64_t draws = 0;
  int first_piece = 1;  // the kind drawn before the game that falls first
  std::vector<KeyPoll> polls;
  Tally tally;
  friend bool operator==(const GameRecord&, const GameRecord&) = default;
};

}  // namespace record
