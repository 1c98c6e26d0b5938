#include "record/record_file.h"

#include <fstream>
#include <iterator>

#include "record/record_text.h"

namespace record {

std::variant<std::vector<GameRecord>, std::string> ReadRecordFile(const std::string& file_name) {
  std::ifstream file(file_name, std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(file), {});
  if (!file.is_open() || file.bad()) return file_name + ": the file cannot be read";
  auto read = Read(text);
  if (const auto* error = std::get_if<ReadError>(&read)) return file_name + ": " + Describe(*error);
  return std::get<std::vector<GameRecord>>(std::move(read));
}

}  // namespace record
