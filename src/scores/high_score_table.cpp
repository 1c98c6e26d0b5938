/*
 * Supplies the starting table, finds the rank a score earns and makes room for an entry there. A
 * rank of 0 from the search must not reach the insertion, which would move slot 0 into the table.
 */
#include "scores/high_score_table.h"

#include <string_view>

using namespace std::string_view_literals;

HighScoreRanks BuiltInHighScores() {
  return {{{},
           {"Bo Landsky"sv, 90000},
           {"Corvid...."sv, 85000},
           {"Sandy Frey"sv, 80000},
           {"Quintar..."sv, 35000},
           {"Quintar..."sv, 30000},
           {"Quintar..."sv, 25000},
           {"Quintar..."sv, 20000},
           {"Quintar..."sv, 15000},
           {"Quintar..."sv, 10000},
           {"Quintar..."sv, 5000}}};
}

std::int16_t QualifyingRank(const HighScoreRanks& table, std::int32_t score) {
  for (std::int16_t rank = 1; rank <= kHighScoreRanks; ++rank) {
    // With the built-in table, 25000 ties with rank 6 and gets rank 7.
    if (table[rank].Score < score) return rank;
  }
  return 0;
}

void InsertAtRank(HighScoreRanks& table, std::int16_t rank, const HighScoreEntry& entry) {
  // From the bottom up, so that an entry is copied down before its slot is overwritten.
  for (int k = kHighScoreRanks; k > rank; --k) table[k] = table[k - 1];
  table[rank] = entry;
}
