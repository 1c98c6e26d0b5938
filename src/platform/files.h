// Files of fixed-size records in the current directory.
//
// A file opened for writing is a new file beside the old one; Commit flushes it to the disk and
// puts it in the old one's place in one step, so that a failed or interrupted save never leaves
// a damaged file behind.
//
// Errors are numbered as on the classic PC: 2 file not found, 3 path not found, 5 access denied,
// 100 a short read, 101 a short write. Reads, writes and Commit stop the game with a run-time
// error named after the calling routine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <source_location>
#include <span>
#include <string>

namespace files {

struct File {
  std::string name;
  std::size_t record_size = 0;
  int fd = -1;
  std::string replacement;  // the new file being written, until Commit
};

void Assign(File& file, std::string name, std::size_t record_size);

// Each open first closes the file if it is open. The result is 0 or the error number.
int OpenForReading(File& file);
// Fails with 5 when the file exists and may not be written (a read-only file), and when it is
// not a regular file.
int OpenForWriting(File& file);

void ReadRecord(File& file, std::span<std::uint8_t> record,
                std::source_location where = std::source_location::current());
void WriteRecord(File& file, std::span<const std::uint8_t> record,
                 std::source_location where = std::source_location::current());
void Commit(File& file, std::source_location where = std::source_location::current());
void Close(File& file);

// The error number for an errno value.
int ErrorNumber(int errno_value);

}  // namespace files
