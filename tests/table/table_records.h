// Records for the table's tests: games with no key pressed (a piece falls until one is blocked),
// on a seed of the test's choice, played on the table's seed or not.
#pragma once

#include <cstdint>
#include <string>

namespace table_test {

// The kind a freshly seeded generator gives first: the game's rule (a Mersenne twister, the top
// remainder of 2^32 by nine drawn again), written out here as the tests' own model.
int FirstDrawOf(std::uint32_t seed);

struct RecordOptions {
  std::uint32_t seed = 1;
  int level = 5;
  // Played from the seed's first draw, as a game on a table seed is; else from a later draw.
  bool table_seeded = true;
  // A key the game takes and ignores ("x") at this poll, to make records of the same play that
  // differ in their text; 0 for none.
  std::uint64_t ignored_key_at = 0;
};

// The record of the game as quintar-table-check plays it, with its true score.
std::string KeylessRecord(const RecordOptions& options);

// The same play with a key the game ignores at `poll`, a record of another text.
std::string WithIgnoredKey(const std::string& record, std::uint64_t poll);

// The record's text with its score line's score changed to `score`.
std::string WithScore(const std::string& record, std::int32_t score);

}  // namespace table_test
