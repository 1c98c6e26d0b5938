// The table of ten and the rule by which a result enters it: name entry follows it during the
// run, and the save follows it again when it puts this run's results into the table on disk.
#pragma once

#include <array>
#include <cstdint>

#include "game_state.h"

// The table a first run starts from.
HighScoreRanks BuiltInHighScores();

// The first rank whose score is lower than `score`, so that a result goes below every entry
// with an equal or higher score; 0 when it does not enter the table.
std::int16_t QualifyingRank(const HighScoreRanks& table, std::int32_t score);

// Puts `entry` at `rank`, moving the entries below it down one place; the tenth leaves.
void InsertAtRank(HighScoreRanks& table, std::int16_t rank, const HighScoreEntry& entry);
