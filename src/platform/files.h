// The files the game reads and saves whole: the high-score file in the current directory, and a
// record of games.
//
// Saving is shared safely between players: the save takes an exclusive lock on the file (an
// advisory flock on the file the name finally leads to, released when the process ends however it
// ends), reads what is on disk now, merges and puts the result in place before anyone else does;
// a failed or interrupted save never leaves a damaged file behind. How, in src/platform/shared:
// which symbolic links are followed (link_rule.h), the new file beside the old one (new_file.h),
// and where the file is rewritten in place instead or saved under a lock file where the file
// system has no locks (files.cpp).
//
// The save's rules, which players sharing one file rely on (the code: src/scores/high_scores.cpp
// over shared/files.cpp, link_rule.* and new_file.*; the table's bytes:
// src/scores/high_score_record.*). The game's whole part is `files::Save(name, size, merge)` and
// the retry prompt while it fails (errno inside; the load alone shows numbers, through
// `process::ErrorNumber`). `files::Save` follows symbolic links to the file itself and takes an
// exclusive `flock` on it (advisory, gone with the process however it ends; re-checked after it is
// taken, since a file renamed away under a waiting lock protects nothing), waiting at most five
// seconds before the retry prompt (`files::SetLockWait` lets a test wait its own way: tell through
// a pipe that it waits, or give up at once). It follows only the links that the system would follow
// for the player in a folder that others may write (`fs.protected_symlinks`, here in every folder):
// the player's own, and in a sticky folder its owner's; anyone else's link is access denied, so it
// neither loads a file of the player's as a table nor makes a file where the player did not choose.
// A file system that cannot lock at all (`flock` answering ENOLCK, EOPNOTSUPP or ENOSYS: NFS
// without its lock service, some FUSE and network file systems) saves without the lock; the save
// still reads the file again just before it writes, so only two saves in the same milliseconds
// could lose one's entries. Under the lock the save reads the table on disk again and its merge
// puts every entry of this run into it (`Game.NewHighScores`, in the order made, by
// `QualifyingRank`/`InsertAtRank`, the rule of name entry), so when nobody else saved the bytes are
// those of the run's own table; a file gone or shorter than 150 bytes by then gives the built-in
// table, as the load would. The new contents go into a file beside the target, created exclusively
// under a random name (`QUINTAR.HIS.<8 random letters and digits>.tmp`: nothing already in the
// folder is opened, followed or overwritten), flushed and renamed over it; where no such file can
// be made, where the file has other hard links, or where it belongs to another user (a new file
// would be the saver's; a shared folder with the sticky bit would refuse it anyway), the 150 bytes
// are written in place in one write, the file cut to 150 bytes and flushed. The contents are
// written once, when the merge has made them. A new file that finds no room (ENOSPC, EDQUOT) or
// meets EIO gives way to that same rewrite in place, which needs no new block; a save that still
// fails gives the retry prompt, never a run-time error. Once the new file has taken the old one's
// place the save has succeeded: the folder is flushed where it can be opened (a folder the player
// may write and enter but not read cannot). A first file is put in place only if the name is still
// free; if another run made it meanwhile, the save starts again and merges with it. A run killed
// mid-save leaves its new file behind (never a damaged `QUINTAR.HIS`); the next save removes, under
// the lock, every file of exactly that form beside the target (a first file's save whose new file
// went so starts again). Every new entry of a run goes through `InsertHighScore`
// (src/scores/name_entry.h). The tests that need a player who may not write the folder drop the
// forked child to uid 65534 when they run as root (tests/support/another_player.h); the e2e test of
// a run killed inside the lock holds the real game up where it creates its new file (a fanotify
// permission event, root only: it skips otherwise) and kills it there.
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

// How a save, or one write of the whole contents, ended: 0 or errno, and for one that failed
// whether the file may hold the new contents all the same.
struct SaveResult {
  int error = 0;
  bool may_hold_new_contents = false;
};

// Saves the file `name`: takes the lock, waiting for another save to finish (see SetLockWait),
// reads, merges and puts the new contents in place, and lets the lock go. When there was no file
// and another save made one meanwhile, it starts again and merges with that. A save that failed
// leaves the old file as it was, except one that rewrote the file in place and failed at its cut
// to length or its flush: the file may hold the new contents then, and the result says so (the
// store takes the file then as well, so that it tells the same). Fails with EACCES where the file
// exists and may not be written (a read-only file, even for root), and where it is not a regular
// file.
SaveResult Save(const std::string& name, std::size_t size, const Merge& merge);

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
