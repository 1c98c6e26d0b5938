// "QUINTAR.HIS" as the tests write and read it: ten records of 15 bytes, a name length byte, ten
// name bytes and a little-endian 32-bit score.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

using Bytes = std::vector<std::uint8_t>;

struct Entry {
  std::string name;
  std::int32_t score = 0;
  bool operator==(const Entry&) const = default;
};
using Table = std::vector<Entry>;

inline constexpr std::size_t kRecordSize = 15;
inline constexpr std::size_t kFileSize = 150;

Bytes Encode(const Table& table);
// The first 150 bytes as ten entries, each name cut to its length byte and to ten characters.
Table Decode(const Bytes& bytes);

// The table that the game starts with when it finds no file.
Table BuiltInTable();
// Ten entries that any game beats: scores from 10 down to 1.
Table LowTable();

// The table with a new result in it as the game enters one: below every entry with an equal or
// higher score; the tenth leaves, and a result lower than all ten does not enter.
Table WithResult(Table table, const Entry& entry);

std::optional<Bytes> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const Bytes& bytes);

}  // namespace e2e
