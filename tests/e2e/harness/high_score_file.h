// The high-score tables the tests of the real program start from and expect, in the file's model
// (high_score_file_model.h).
#pragma once

#include "high_score_file_model.h"

namespace e2e {

// Ten entries that any game beats: scores from 10 down to 1.
Table LowTable();

// The table with a new result in it as the game enters one: below every entry with an equal or
// higher score; the tenth leaves, and a result lower than all ten does not enter.
Table WithResult(Table table, const Entry& entry);

}  // namespace e2e
