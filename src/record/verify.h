// The check of a record file: every game played back at once, each one's score, pieces and rows
// set against what the record says it came to.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "exit_code.h"
#include "record/game_record.h"
#include "record/playback.h"

namespace record {

inline constexpr int kAllMatch = 0;
inline constexpr int kMismatch = 1;
inline constexpr int kUnreadable = kExitRefused;

// Every game played back in turn on the linked platform, the screen and the speed set up once as
// the check needs them: each game's outcome, in the record's order.
std::vector<Outcome> PlayBackAll(const std::vector<GameRecord>& games);

// One line per game on `out`; an unreadable file's line and reason on `err`. Returns the exit
// code: all match, one does not, or the file could not be read.
int Verify(const std::string& file_name, std::ostream& out, std::ostream& err);

}  // namespace record
