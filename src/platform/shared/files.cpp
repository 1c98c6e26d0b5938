#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <thread>
#include <utility>

#include "platform/file_store.h"
#include "platform/shared/link_rule.h"
#include "platform/shared/new_file.h"
#include "platform/shared/open_file.h"

namespace files {
namespace {

constexpr auto kLockWait = std::chrono::seconds(5);
constexpr auto kLockPoll = std::chrono::milliseconds(10);

bool WaitForTheLock(std::chrono::steady_clock::duration waited) {
  if (waited >= kLockWait) return false;
  std::this_thread::sleep_for(kLockPoll);
  return true;
}

LockWait& TheLockWait() {
  static LockWait wait = WaitForTheLock;
  return wait;
}

// A file system that has no locks at all (NFS without its lock service, some FUSE and network
// file systems): the save goes on without the lock, still reading the file just before it writes.
bool LocksUnavailable(int error) {
  return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS;
}

// Where the name leads, fit to be written: no file there yet, or a regular file that may be
// written. Running as root, open() would write even a file without write permission, so the
// permission bits count as well.
Destination FindWritable(const std::string& name) {
  Destination destination = FinalTarget(name);
  if (destination.error != 0 || !destination.status) return destination;
  const mode_t mode = destination.status->st_mode;
  if (!S_ISREG(mode) || (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    destination.error = EACCES;
  } else if (::access(destination.path.c_str(), W_OK) != 0) {
    destination.error = errno;
  }
  return destination;
}

// Where the file system has no locks: a file beside the file itself, made only where no other
// save's stands (O_EXCL) and removed when the save is done, so that saves still take turns. One
// that a killed save left is taken as gone once it is older than any save takes.
class LockFile {
 public:
  LockFile() = default;
  LockFile(LockFile&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  LockFile& operator=(LockFile&& other) noexcept {
    std::swap(path_, other.path_);
    return *this;
  }
  ~LockFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }

  // 0 once taken; EWOULDBLOCK while another save holds it; else why none can be made there.
  int Take(const std::string& file_path) {
    const std::string path = file_path + ".lock";
    for (int tries = 0; tries < 2; ++tries) {
      const int fd =
          ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd >= 0) {
        ::close(fd);
        path_ = path;
        return 0;
      }
      if (errno != EEXIST) return errno;
      struct stat status {};
      if (::lstat(path.c_str(), &status) != 0) continue;  // let go of meanwhile
      if (::time(nullptr) - status.st_mtime < kLeftLockAge) return EWOULDBLOCK;
      ::unlink(path.c_str());
    }
    return EWOULDBLOCK;
  }

 private:
  static constexpr time_t kLeftLockAge = 10;  // seconds: a save takes milliseconds
  std::string path_;
};

// The file that a read or a save works on: where the name leads, and the file there, open (and
// for a save locked); not open while there is no file yet.
struct Target {
  std::string path{};
  OpenFile file{};
  struct stat status {};
  int error = 0;
  // The save has the file to itself: its lock, or the lock file where there are no locks.
  bool exclusive = false;
  LockFile lock_file{};
};

// The regular file at `path`, opened with `access`; anything else that stands there is EACCES.
// Opening never waits on what it finds, a named pipe least of all, and a link put there since the
// links were looked at is not followed unchecked (ELOOP).
Target Open(const std::string& path, int access) {
  Target target{.path = path,
                .file = OpenFile(
                    ::open(path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC))};
  if (!target.file.is_open()) return {.error = errno};
  if (::fstat(target.file.fd(), &target.status) != 0 || !S_ISREG(target.status.st_mode)) {
    return {.error = EACCES};
  }
  return target;
}

// EWOULDBLOCK while another save holds the lock; also when the file was replaced while its lock
// was taken, since a lock on a file that is no longer in place protects nothing.
Target LockTarget(const std::string& name) {
  Destination destination = FindWritable(name);
  if (destination.error != 0 || !destination.status) {
    return {.path = std::move(destination.path), .error = destination.error};
  }
  Target target = Open(destination.path, O_RDWR);
  if (target.error != 0) return target;
  if (::flock(target.file.fd(), LOCK_EX | LOCK_NB) == 0) {
    target.exclusive = true;
  } else if (!LocksUnavailable(errno)) {
    return {.error = errno};
  } else if (const int error = target.lock_file.Take(destination.path); error == 0) {
    target.exclusive = true;
  } else if (error == EWOULDBLOCK) {
    return {.error = EWOULDBLOCK};
  }
  // Else a folder that takes no lock file takes no new file either: the file is rewritten in
  // place, as before, without a turn.
  struct stat now {};
  if (::stat(name.c_str(), &now) != 0 || now.st_dev != target.status.st_dev ||
      now.st_ino != target.status.st_ino) {
    return {.error = EWOULDBLOCK};
  }
  return target;
}

// The lock, tried again while another save holds it and the wait lets it.
Target LockInTime(const std::string& name) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    Target target = LockTarget(name);
    if (target.error != EWOULDBLOCK) return target;
    const auto waited = std::chrono::steady_clock::now() - start;
    if (!TheLockWait()(waited)) return target;
  }
}

// The new file cannot be written for want of room, or the disk failed it; the old file's own
// blocks may still take the same number of bytes.
bool RoomMayBeInPlace(int error) {
  return error == ENOSPC || error == EDQUOT || error == EIO;
}

// The new contents in a new file put in the old one's place, or in the old file itself.
SaveResult Write(const Target& target, std::span<const std::uint8_t> bytes) {
  const bool exists = target.file.is_open();
  // Every other name of the file must see the new table; and a file of another player stays
  // theirs, as a new file would be the saver's (and its owner might no longer write it). Both
  // keep their place and are rewritten there.
  if (exists && (target.status.st_nlink > 1 || target.status.st_uid != ::geteuid())) {
    return WriteWhole(target.file.fd(), bytes);
  }
  const Replacement replaced =
      ReplaceWithNewFile(target.path, exists ? &target.status : nullptr, bytes);
  // No new file could be made beside it, or it had no room: the file itself may still be written.
  if (exists && (!replaced.made || RoomMayBeInPlace(replaced.error))) {
    return WriteWhole(target.file.fd(), bytes);
  }
  return {.error = replaced.error};
}

// The save on the disk alone: lock, read, merge, write, publish.
SaveResult SaveOnDisk(const std::string& name, std::size_t size, const Merge& merge) {
  for (;;) {
    const Target target = LockInTime(name);
    if (target.error != 0) return {.error = target.error};
    std::vector<std::uint8_t> on_disk;
    if (target.file.is_open()) {
      // Only a save that has the file to itself may take another's new file for a leftover.
      if (target.exclusive) RemoveLeftNewFiles(target.path);
      on_disk.resize(size);
      const Reading reading = ReadStart(target.file.fd(), on_disk);
      if (reading.error != 0) return {.error = reading.error};
      on_disk.resize(reading.size);
    }
    const SaveResult written = Write(target, merge(on_disk));
    // Another run made the first file while this one wrote: then merge with that.
    if (written.error != EEXIST || target.file.is_open()) return written;
  }
}

}  // namespace

Reading Read(const std::string& name, std::span<std::uint8_t> bytes) {
  const Destination destination = FinalTarget(name);
  if (destination.error != 0) return {.error = destination.error};
  const Target target = Open(destination.path, O_RDONLY);
  if (target.error != 0) return {.error = target.error};
  return ReadStart(target.file.fd(), bytes);
}

// The store's turn comes first, so that the lock and the contents are those of the file the
// store holds now; a store that refuses the new contents fails the save as a disk would. A file
// that may hold the new contents after a failure goes to the store too, so that what the save
// says it may have left is what the store keeps.
SaveResult Save(const std::string& name, std::size_t size, const Merge& merge) {
  if (const int error = file_store::BeginSave(name); error != 0) return {.error = error};
  const SaveResult saved = SaveOnDisk(name, size, merge);
  const bool kept = file_store::EndSave(name, saved.error == 0 || saved.may_hold_new_contents);
  if (!kept) return {.error = saved.error != 0 ? saved.error : EACCES};
  return saved;
}

int CheckSave(const std::string& name) {
  const Destination destination = FindWritable(name);
  if (destination.error != 0 || destination.status) return destination.error;
  return ::access(FolderOf(destination.path).c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

void SetLockWait(LockWait wait) {
  TheLockWait() = wait ? std::move(wait) : LockWait(WaitForTheLock);
}

}  // namespace files
