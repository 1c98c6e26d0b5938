// The files the game reads and saves whole: the high-score file in the current directory, and a
// record of games.
//
// Saving is shared safely between players: the save takes an exclusive lock on the file (an
// advisory flock on the file the name finally leads to, released when the process ends however it
// ends), reads what is on disk now, merges and puts the result in place before anyone else does;
// a failed or interrupted save never leaves a damaged file behind. How, in src/platform/shared:
// which symbolic links are followed (link_rule.h), the new file beside the old one (new_file.h),
// and where the file is rewritten in place instead or saved without a lock (files.cpp).
//
// Errors are errno values; process::ErrorNumber gives the number the game shows for one.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace files {

// Relative to the current directory. The browser's page keeps it in its storage between visits.
inline constexpr const char* kHighScoreFileName = "QUINTAR.HIS";

struct Reading {
  bool opened = false;   // false: there is no file to read (error says why)
  int error = 0;         // of the open, or of a read of a file that opened
  std::size_t size = 0;  // the bytes read, from the start of the file
};

// The start of the file `name`, as much of it as `bytes` holds. A directory or any other file
// that is not a regular one cannot be opened (EACCES).
Reading Read(const std::string& name, std::span<std::uint8_t> bytes);

// The contents to save, made from what the file holds when the save has the lock: at most the
// save's `size` bytes from its start, none when there is no file yet.
using Merge = std::function<std::vector<std::uint8_t>(std::span<const std::uint8_t> on_disk)>;

// Saves the file `name`: takes the lock, waiting for another save to finish (see SetLockWait),
// reads, merges and puts the new contents in place, and lets the lock go. When there was no file
// and another save made one meanwhile, it starts again and merges with that. 0 or errno; a save
// that failed leaves the old file as it was, except one that rewrote the file in place and failed
// at its cut to length or its flush: the file may hold the new contents then. Fails with EACCES
// where the file exists and may not be written (a read-only file, even for root), and where it is
// not a regular file.
int Save(const std::string& name, std::size_t size, const Merge& merge);

// 0 when `name` could be saved: the file it leads to may be written, or there is none yet and its
// folder may take a new one. Nothing is written, and the lock is left to the save. Otherwise errno.
int CheckSave(const std::string& name);

// Between two tries for a lock that another save holds: waits, and says whether to try again.
// The game waits 10 ms at a time and five seconds in all, since a save takes milliseconds and a
// lock held longer belongs to a run that is stuck; tests put their own wait in its place, and an
// empty one puts the game's back.
using LockWait = std::function<bool(std::chrono::steady_clock::duration waited)>;
void SetLockWait(LockWait wait);

}  // namespace files
