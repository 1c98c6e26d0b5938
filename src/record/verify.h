// The check of a record file: every game played back at once, each one's score, pieces and rows
// set against what the record says it came to.
#pragma once

#include <ostream>
#include <string>

namespace record {

inline constexpr int kAllMatch = 0;
inline constexpr int kMismatch = 1;
inline constexpr int kUnreadable = 2;

// One line per game on `out`; an unreadable file's line and reason on `err`. Returns the exit
// code: all match, one does not, or the file could not be read.
int Verify(const std::string& file_name, std::ostream& out, std::ostream& err);

}  // namespace record
