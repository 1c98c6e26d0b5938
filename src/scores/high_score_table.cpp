#include "scores/high_score_table.h"

std::int16_t QualifyingRank(const HighScoreTable& table, std::int32_t score) {
  for (std::int16_t rank = 1; rank <= 10; ++rank) {
    if (table[rank].Score < score) return rank;
  }
  return 0;
}

void InsertAtRank(HighScoreTable& table, std::int16_t rank, const HighScoreEntry& entry) {
  for (int k = 10; k > rank; --k) table[k] = table[k - 1];
  table[rank] = entry;
}
