#include "high_score_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace e2e {

Bytes Encode(const Table& table) {
  Bytes bytes;
  for (const Entry& entry : table) {
    bytes.push_back(static_cast<std::uint8_t>(entry.name.size()));
    for (std::size_t i = 0; i < 10; ++i) {
      bytes.push_back(i < entry.name.size() ? static_cast<std::uint8_t>(entry.name[i]) : 0);
    }
    const auto score = static_cast<std::uint32_t>(entry.score);
    for (int shift = 0; shift < 32; shift += 8) {
      bytes.push_back(static_cast<std::uint8_t>(score >> shift));
    }
  }
  return bytes;
}

Table Decode(const Bytes& bytes) {
  Table table;
  for (std::size_t offset = 0; offset + kRecordSize <= std::min(bytes.size(), kFileSize);
       offset += kRecordSize) {
    Entry entry;
    const std::size_t length = std::min<std::size_t>(bytes[offset], 10);
    entry.name.assign(bytes.begin() + static_cast<std::ptrdiff_t>(offset + 1),
                      bytes.begin() + static_cast<std::ptrdiff_t>(offset + 1 + length));
    std::uint32_t score = 0;
    for (int i = 3; i >= 0; --i)
      score = (score << 8) | bytes[offset + 11 + static_cast<std::size_t>(i)];
    entry.score = static_cast<std::int32_t>(score);
    table.push_back(entry);
  }
  return table;
}

Table BuiltInTable() {
  Table table = {{"Bo Landsky", 90000}, {"Corvid....", 85000}, {"Sandy Frey", 80000}};
  for (std::int32_t score = 35000; score >= 5000; score -= 5000) {
    table.push_back({"Quintar...", score});
  }
  return table;
}

Table LowTable() {
  Table table;
  for (std::int32_t score = 10; score >= 1; --score) {
    table.push_back(
        {"Low " + std::to_string(score) + std::string(10 - 4 - std::to_string(score).size(), '.'),
         score});
  }
  return table;
}

Table WithResult(Table table, const Entry& entry) {
  const auto place = std::find_if(table.begin(), table.end(),
                                  [&](const Entry& old) { return old.score < entry.score; });
  table.insert(place, entry);
  table.resize(10);
  return table;
}

std::optional<Bytes> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace e2e
