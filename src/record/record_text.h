// The text form of a run's record: one section per game, each opened by its format line.
//
//   QUINTAR record 1 level 5 preview on sound off
//   random 3141592 17
//   first 7
//   keys 12 32
//   keys 40 0 75
//   score 1234 pieces 56 rows 3
//
// "random" gives the generator's seed and the numbers drawn since it; "keys" a poll's number and
// the key codes it read, in decimal (an extended key is 0 and its scan code); the last line is the
// check. A reader takes its own version and every older one, and refuses a newer one.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "record/game_record.h"

namespace record {

inline constexpr int kFormatVersion = 1;
// More than any game draws: a playback winds the generator on by this many steps at most.
inline constexpr std::uint64_t kMostDraws = 100'000'000;

struct ReadError {
  std::size_t line = 0;  // from 1; 0 when the fault is the whole file's
  std::string reason;
};

std::string Write(std::span<const GameRecord> games);

// The games of a record file, or what makes it unreadable and where.
std::variant<std::vector<GameRecord>, ReadError> Read(std::string_view text);

// "score 1234, 56 pieces, 3 rows", as the checks and the replay tell it.
std::string TallyText(const Tally& tally);

// "line 3: ..." or the reason alone.
std::string Describe(const ReadError& error);

}  // namespace record
