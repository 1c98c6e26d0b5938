// Files of fixed-size records in the current directory.
//
// Saving is shared safely between players: an open for writing takes an exclusive lock on the
// file (an advisory flock on the file the name finally leads to, released when the process ends
// however it ends), so that a save can read what is on disk now, merge and write it back before
// anyone else does. The new contents go into a new file beside the old one, made under a name of
// its own that no other file can have; Commit flushes it to the disk and puts it in the old one's
// place in one step, so that a failed or interrupted save never leaves a damaged file behind.
// Where no new file can be made beside it (a folder the player may not write), or where the file
// has other hard links that must see the new contents too, the file is rewritten in place in one
// write instead. A symbolic link is saved through: the file it leads to is saved, the link stays;
// only the player's own links are followed, and in a sticky folder its owner's, as the system
// itself follows links in folders that others may write. A file system that has no locks saves
// without one.
//
// Errors are numbered as on the classic PC: 2 file not found, 3 path not found, 5 access denied,
// 100 a short read, 101 a short write (or a full disk). Reads stop the game with a run-time
// error named after the calling routine; a Commit that fails removes the new file first, so the
// old one is left as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/caller.h"

namespace files {

struct File {
  std::string name;
  int fd = -1;  // reading: the file; writing: where the records go
  // While open for writing:
  bool writing = false;
  int locked_fd = -1;                 // the file the name leads to, locked; -1 while there is none
  std::string target;                 // the path the name finally leads to, through links
  std::string replacement;            // the new file beside the target; empty when in place
  std::vector<std::uint8_t> written;  // every record written since the open
};

void Assign(File& file, std::string name);

// Each open first closes the file if it is open. The result is 0 or the error number.
// Reading: a directory or any other file that is not a regular one fails with 5.
int OpenForReading(File& file);
// Writing takes the lock, waiting a few seconds at most for another save to finish (5 when it
// does not). Fails with 5 when the file exists and may not be written (a read-only file, even for
// root), and when it is not a regular file.
int OpenForWriting(File& file);

void ReadRecord(File& file, std::span<std::uint8_t> record,
                process::Caller where = process::Caller::Here());
// A file open for writing: what the file holds on disk now, from its start, as far as it fills
// `bytes`; the number of bytes read (0 when there is no file yet).
std::size_t ReadCurrentContents(File& file, std::span<std::uint8_t> bytes,
                                process::Caller where = process::Caller::Here());
void WriteRecord(File& file, std::span<const std::uint8_t> record,
                 process::Caller where = process::Caller::Here());
// Writes the new contents, flushes them to the disk, puts them in the file's place and releases
// the lock; the file stays open. Where the new file has no room (a full disk) or the disk fails
// it, the old file is rewritten in place instead. The result is 0, kAnotherSaveFirst when there
// was no file at the open and another save has made one since (nothing is written, the file is
// closed, and the save must open, read and write again), or the error number of a save that
// failed (the file closed, the old one left as it was).
inline constexpr int kAnotherSaveFirst = -1;
[[nodiscard]] int Commit(File& file, process::Caller where = process::Caller::Here());
// Closes the file and releases its lock; a write that was not committed is given up and its new
// file removed.
void Close(File& file);

// The error number for an errno value: 2 to 17 for the classic DOS errors, 101 for a full disk,
// 150 for a read-only file system, 152 for a missing device and 162 (hardware failure) for any
// other error, I/O errors among them.
int ErrorNumber(int errno_value);

}  // namespace files
