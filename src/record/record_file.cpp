#include "record/record_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "record/record_text.h"

namespace record {
namespace {

// Far more than any run records (a game of 1,000 pieces takes about 60 kB): a file that goes on
// past it, such as a device that never ends, is refused instead of filling the memory.
constexpr std::size_t kMostRecordBytes = std::size_t{64} << 20;

struct WholeFile {
  std::string text;
  std::string fault;  // why it cannot be had, if it cannot
};

// The system's own reason, so that a missing file and a forbidden one are told apart.
std::string Unreadable(int errno_value) {
  return std::string("the file cannot be read: ") + std::strerror(errno_value);
}

// C's stdio, so that the browser's build carries no stream.
WholeFile ReadWhole(const std::string& file_name) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(file_name.c_str(), "rb"),
                                                             &std::fclose);
  if (!file) return {.text = {}, .fault = Unreadable(errno)};
  std::string text;
  char block[4096];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) {
    if (got > kMostRecordBytes - text.size()) {
      return {.text = {}, .fault = "the file is larger than any record (more than 64 MiB)"};
    }
    text.append(block, got);
  }
  if (std::ferror(file.get()) != 0) return {.text = {}, .fault = Unreadable(errno)};
  return {.text = std::move(text), .fault = {}};
}

}  // namespace

std::variant<std::vector<GameRecord>, std::string> ReadRecordFile(const std::string& file_name) {
  const WholeFile whole = ReadWhole(file_name);
  if (!whole.fault.empty()) return file_name + ": " + whole.fault;
  auto read = Read(whole.text);
  if (const auto* error = std::get_if<ReadError>(&read)) return file_name + ": " + Describe(*error);
  return std::get<std::vector<GameRecord>>(std::move(read));
}

}  // namespace record
