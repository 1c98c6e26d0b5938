#include "record/record_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "record/record_text.h"

namespace record {
namespace {

// Far more than any run records (a game of 1,000 pieces takes about 60 kB): a file that goes on
// past it is refused instead of filling the memory.
constexpr std::size_t kMostRecordBytes = std::size_t{64} << 20;
constexpr std::size_t kFirstReadBytes = std::size_t{64} << 10;

struct WholeFile {
  std::string text;
  std::string fault;  // why it cannot be had, if it cannot
};

// The system's own reason, so that a missing file and a forbidden one are told apart; for what is
// there but no regular file, what it is.
std::string Unreadable(const std::string& file_name, int errno_value) {
  std::error_code unknown;
  const auto status = std::filesystem::status(file_name, unknown);
  const char* reason = std::strerror(errno_value);
  if (!unknown && std::filesystem::is_directory(status)) {
    reason = std::strerror(EISDIR);
  } else if (!unknown && std::filesystem::exists(status) &&
             !std::filesystem::is_regular_file(status)) {
    reason = "it is not a regular file";
  }
  return std::string("the file cannot be read: ") + reason;
}

// Read as the high-score file is read: only a regular file, opened without waiting on what
// stands there (a named pipe, a device), so that a record from anyone cannot hold the reader up.
// A short record is read into a small buffer; a buffer it fills is made larger and read again.
WholeFile ReadWhole(const std::string& file_name) {
  std::vector<std::uint8_t> bytes(kFirstReadBytes);
  for (;;) {
    const files::Reading reading = files::Read(file_name, bytes);
    if (!reading.opened || reading.error != 0) {
      return {.text = {}, .fault = Unreadable(file_name, reading.error)};
    }
    if (reading.size < bytes.size()) {
      return {.text = std::string(bytes.begin(),
                                  bytes.begin() + static_cast<std::ptrdiff_t>(reading.size)),
              .fault = {}};
    }
    if (bytes.size() > kMostRecordBytes) {
      return {.text = {}, .fault = "the file is larger than any record (more than 64 MiB)"};
    }
    bytes.resize(std::min(bytes.size() * 16, kMostRecordBytes + 1));
  }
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
