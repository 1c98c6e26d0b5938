/*
 * Turns high-score entries into 15-byte records and back: one entry, a run of any length, or the
 * whole table. The runs and the table go through the same two single-entry functions, so the byte
 * layout is fixed there alone. Tables are indexed by rank from 1; slot 0 is skipped when encoding
 * and stays at its default when decoding.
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
  // Unsigned, so that a negative score is shifted as its plain bit pattern and comes back
  // unchanged.
  const auto score = static_cast<std::uint32_t>(entry.Score);
  for (std::size_t i = 0; i < 4; ++i) {
    // Lowest byte first: a score of 1000 (0x3E8) is stored as E8 03 00 00.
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
  entry.Score = static_cast<std::int32_t>(score);
  return entry;
}

std::vector<std::uint8_t> EncodeHighScoreTable(const HighScoreRanks& table) {
  return EncodeHighScores(std::span(table).subspan(1));
}

std::vector<std::uint8_t> EncodeHighScores(std::span<const HighScoreEntry> entries) {
  std::vector<std::uint8_t> bytes;
  for (const HighScoreEntry& entry : entries) {
    const HighScoreRecord record = EncodeHighScore(entry);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

std::vector<HighScoreEntry> DecodeHighScores(std::span<const std::uint8_t> bytes) {
  std::vector<HighScoreEntry> entries;
  // Tests where the record would end: 31 bytes give records at 0 and 15, and the one at 30 would
  // need 45.
  for (std::size_t at = 0; at + kHighScoreRecordSize <= bytes.size(); at += kHighScoreRecordSize) {
    HighScoreRecord record;
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), record.size(), record.begin());
    entries.push_back(DecodeHighScore(record));
  }
  return entries;
}

HighScoreRanks DecodeHighScoreTable(std::span<const std::uint8_t, kHighScoreFileSize> bytes) {
  HighScoreRanks table{};
  for (std::int16_t rank = 1; rank <= kHighScoreRanks; ++rank) {
    HighScoreRecord record;
    // Rank 1 starts at byte 0 and rank 10 at byte 135, so the last record ends exactly at the file
    // size of 150.
    std::copy_n(bytes.begin() + (rank - 1) * kHighScoreRecordSize, record.size(), record.begin());
    table[rank] = DecodeHighScore(record);
  }
  return table;
}
