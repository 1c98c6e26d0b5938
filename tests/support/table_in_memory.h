// The file that the table in memory makes, byte for byte: each entry's length byte and all ten
// name bytes as they stand, behind the name too, then its score.
#pragma once

#include <string_view>

#include "game_state.h"
#include "high_score_file_model.h"

inline Bytes FileOf(const decltype(GameState::HighScoreTable)& table) {
  Bytes bytes;
  for (std::size_t rank = 1; rank <= kRanks; ++rank) {
    const HighScoreEntry& entry = table[rank];
    const Bytes record = RecordBytes(
        entry.Name.length, std::string_view(entry.Name.chars.data(), entry.Name.chars.size()),
        entry.Score);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}
