// "QUINTAR.HIS" as the tests write and read it, written from the file's layout rather than from
// the game's code: ten records of 15 bytes, each a name length byte, ten name bytes and the score
// as a signed 32-bit number, least significant byte first.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "file_bytes.h"

inline constexpr const char* kHighScoreFileName = "QUINTAR.HIS";
inline constexpr std::size_t kRanks = 10;
inline constexpr std::size_t kNameBytes = 10;
inline constexpr std::size_t kRecordSize = 1 + kNameBytes + 4;
inline constexpr std::size_t kFileSize = kRanks * kRecordSize;

struct Entry {
  std::string name;
  std::int32_t score = 0;
  bool operator==(const Entry&) const = default;
};
using Table = std::vector<Entry>;

// One record: the length byte, the ten name bytes (`name` padded with `filler`), the score.
inline Bytes RecordBytes(std::uint8_t length, std::string_view name, std::int32_t score,
                         std::uint8_t filler = 0) {
  Bytes record{length};
  for (std::size_t i = 0; i < kNameBytes; ++i) {
    record.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : filler);
  }
  const auto bits = static_cast<std::uint32_t>(score);
  for (int shift = 0; shift < 32; shift += 8)
    record.push_back(static_cast<std::uint8_t>(bits >> shift));
  return record;
}

// The entries' records one after the other, each name's length in its length byte.
inline Bytes Encode(const Table& table) {
  Bytes bytes;
  for (const Entry& entry : table) {
    const Bytes record =
        RecordBytes(static_cast<std::uint8_t>(entry.name.size()), entry.name, entry.score);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

// A score as the file holds it, from its four bytes.
inline std::int32_t ScoreAt(const std::uint8_t* bytes) {
  std::uint32_t bits = 0;
  for (std::size_t i = 4; i > 0; --i) bits = bits << 8 | bytes[i - 1];
  return static_cast<std::int32_t>(bits);
}

// The record at `record` as the game must read it: its name cut to the length byte and to the
// ten name bytes.
inline Entry DecodeRecord(const std::uint8_t* record) {
  const std::size_t length = std::min<std::size_t>(record[0], kNameBytes);
  return {std::string(record + 1, record + 1 + length), ScoreAt(record + 1 + kNameBytes)};
}

// The whole records among the first 150 bytes, in file order.
inline Table Decode(const Bytes& bytes) {
  Table table;
  const std::size_t end = std::min(bytes.size(), kFileSize);
  for (std::size_t offset = 0; offset + kRecordSize <= end; offset += kRecordSize) {
    table.push_back(DecodeRecord(bytes.data() + offset));
  }
  return table;
}

// A row put into a table, at its rank in the table it makes.
struct InsertedRow {
  std::size_t rank;
  std::string name;
  std::int32_t score;
};

// The table with these rows put in, given from the top down: each takes its rank, the rows below
// it move down, and those past the tenth leave.
inline Table WithRows(Table table, const std::vector<InsertedRow>& rows) {
  for (const InsertedRow& row : rows) {
    table.insert(table.begin() + static_cast<std::ptrdiff_t>(row.rank - 1), {row.name, row.score});
  }
  table.resize(kRanks);
  return table;
}

// The table a run starts from when it finds no file.
inline Table BuiltInTable() {
  Table table = {{"Bo Landsky", 90000}, {"Corvid....", 85000}, {"Sandy Frey", 80000}};
  for (std::int32_t score = 35000; score >= 5000; score -= 5000)
    table.push_back({"Quintar...", score});
  return table;
}
