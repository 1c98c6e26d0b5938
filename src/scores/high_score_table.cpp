#include "scores/high_score_table.h"

std::int16_t QualifyingRank(const HighScoreRanks& table, std::int32_t score) {
  for (std::int16_t rank = 1; rank <= kHighScoreRanks; ++rank) {
    if (table[rank].Score < score) return rank;
  }
  return 0;
}

void InsertAtRank(HighScoreRanks& table, std::int16_t rank, const HighScoreEntry& entry) {
  for (int k = kHighScoreRanks; k > rank; --k) table[k] = table[k - 1];
  table[rank] = entry;
}
