/*
 * Turns high-score entries into fixed 15-byte records and back, and joins ten of them into the
 * contents of the file. The table functions walk ranks 1 to 10 and leave the bytes of a record to
 * the entry functions, so encoder and decoder must agree on offsets and byte order. Slot 0 of a
 * table is neither written nor filled from the file.
 */
#include "scores/high_score_record.h"

#include <algorithm>

namespace {

constexpr std::size_t kNameOffset = 1;
constexpr std::size_t kScoreOffset = 11;

}  // namespace

HighScoreRecord EncodeHighScore(const HighScoreEntry& entry) {
  HighScoreRecord record{};
  record[0] = entry.Name.length;
  // All ten name bytes, those behind the name too, so that a loaded table saves unchanged.
  for (std::size_t i = 0; i < entry.Name.chars.size(); ++i) {
    record[kNameOffset + i] = static_cast<std::uint8_t>(entry.Name.chars[i]);
  }
  // Unsigned, so that the bytes of a negative score can be shifted out too. 90000 is 0x00015F90
  // and is stored as 90 5F 01 00.
  const auto score = static_cast<std::uint32_t>(entry.Score);
  for (std::size_t i = 0; i < 4; ++i) {
    record[kScoreOffset + i] = static_cast<std::uint8_t>(score >> (8 * i));
  }
  return record;
}

HighScoreEntry DecodeHighScore(const HighScoreRecord& record) {
  HighScoreEntry entry;
  entry.Name.length =
      std::min<std::uint8_t>(record[0], static_cast<std::uint8_t>(entry.Name.chars.size()));
  for (std::size_t i = 0; i < entry.Name.chars.size(); ++i) {
    entry.Name.chars[i] = static_cast<char>(record[kNameOffset + i]);
  }
  std::uint32_t score = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    score |= static_cast<std::uint32_t>(record[kScoreOffset + i]) << (8 * i);
  }
  // Back to signed: four FF bytes give -1.
  entry.Score = static_cast<std::int32_t>(score);
  return entry;
}

std::vector<std::uint8_t> EncodeHighScoreTable(const HighScoreRanks& table) {
  std::vector<std::uint8_t> bytes;
  for (std::int16_t rank = 1; rank <= kHighScoreRanks; ++rank) {
    const HighScoreRecord record = EncodeHighScore(table[rank]);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

HighScoreRanks DecodeHighScoreTable(std::span<const std::uint8_t, kHighScoreFileSize> bytes) {
  HighScoreRanks table{};
  for (std::int16_t rank = 1; rank <= kHighScoreRanks; ++rank) {
    HighScoreRecord record;
    // Ranks count from 1 but bytes from 0: rank 3 starts at byte 30.
    std::copy_n(bytes.begin() + (rank - 1) * kHighScoreRecordSize, record.size(), record.begin());
    table[rank] = DecodeHighScore(record);
  }
  return table;
}
