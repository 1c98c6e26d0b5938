#include "record/record_file.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "record/record_text.h"

namespace record {
namespace {

// The whole file, or nothing when it cannot be read; C's stdio, so that the browser's build
// carries no stream.
std::optional<std::string> ReadWhole(const std::string& file_name) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(file_name.c_str(), "rb"),
                                                             &std::fclose);
  if (!file) return std::nullopt;
  std::string text;
  char block[4096];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) text.append(block, got);
  if (std::ferror(file.get()) != 0) return std::nullopt;
  return text;
}

}  // namespace

std::variant<std::vector<GameRecord>, std::string> ReadRecordFile(const std::string& file_name) {
  const auto text = ReadWhole(file_name);
  if (!text) return file_name + ": the file cannot be read";
  auto read = Read(*text);
  if (const auto* error = std::get_if<ReadError>(&read)) return file_name + ": " + Describe(*error);
  return std::get<std::vector<GameRecord>>(std::move(read));
}

}  // namespace record
