// Files of fixed-size records in the current directory.
//
// A file opened for writing is a new file beside the old one; Commit flushes it to the disk and
// puts it in the old one's place in one step, so that a failed or interrupted save never leaves
// a damaged file behind.
//
// Errors are numbered as on the classic PC: 2 file not found, 3 path not found, 5 access denied,
// 100 a short read, 101 a short write (or a full disk). Reads, writes and Commit stop the game
// with a run-time error named after the calling routine; a write or Commit that fails removes the
// new file first, so the old one is left as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/caller.h"

namespace files {

struct File {
  std::string name;
  int fd = -1;
  std::string replacement;  // the new file being written, until Commit
};

void Assign(File& file, std::string name);

// Each open first closes the file if it is open. The result is 0 or the error number.
// Reading: a directory or any other file that is not a regular one fails with 5.
int OpenForReading(File& file);
// Writing creates the new file name + ".tmp". Fails with 5 when the file exists and may not be
// written (a read-only file, even for root), and when it is not a regular file.
int OpenForWriting(File& file);

void ReadRecord(File& file, std::span<std::uint8_t> record,
                process::Caller where = process::Caller::Here());
void WriteRecord(File& file, std::span<const std::uint8_t> record,
                 process::Caller where = process::Caller::Here());
// Flushes the new file to the disk and renames it over the old one; the file stays open.
void Commit(File& file, process::Caller where = process::Caller::Here());
// Closes the file; a write that was not committed is given up and its new file removed.
void Close(File& file);

// The error number for an errno value: 2 to 17 for the classic DOS errors, 101 for a full disk,
// 150 for a read-only file system, 152 for a missing device and 162 (hardware failure) for any
// other error, I/O errors among them.
int ErrorNumber(int errno_value);

}  // namespace files
