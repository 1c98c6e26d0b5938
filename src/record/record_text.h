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
// How long a game can go on without reading a key, in key polls, with room to spare. Without keys
// every piece falls straight down in the five middle columns, so only the cells already left and
// right of them can complete a row: about 70 pieces at most before the well is full, each of
// them at most about 250 polls. A record's polls come at most this far apart, the first one at
// most this far into the game.
inline constexpr std::uint64_t kMostPollsWithoutAKey = 50'000;
// The draws a game's record may start at. A game that goes on with the random sequence where the
// game before it in the record started (the same seed, no fewer draws) may start as far on as the
// game before can have drawn: every piece draws one number and takes at least three polls, so
// fewer numbers than the polls that game can reach. Any other game starts a sequence of its own,
// at most this far on. So a check winds the generator on by no more than the record's games can
// reach, which grows with the record's length.
inline constexpr std::uint64_t kMostDrawsAtASequenceStart = kMostPollsWithoutAKey;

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
