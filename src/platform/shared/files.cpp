#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>
#include <thread>

#include "platform/file_store.h"

namespace files {
namespace {

constexpr auto kLockWait = std::chrono::seconds(5);
constexpr auto kLockPoll = std::chrono::milliseconds(10);
// Symbolic links followed to the file at most, as the system itself does.
constexpr int kMaxLinks = 40;
// Names tried for the new file before giving up: each is new, so only a folder that someone
// fills with exactly those names could use them up.
constexpr int kNameTries = 100;

LockWait& TestsLockWait() {
  static LockWait wait;
  return wait;
}

bool WaitForTheLock(std::chrono::steady_clock::duration waited) {
  if (waited >= kLockWait) return false;
  std::this_thread::sleep_for(kLockPoll);
  return true;
}

std::string DirectoryOf(const std::string& name) {
  const auto slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

// Makes a rename durable, as far as the folder lets it.
void SyncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A link is followed only where the system itself would follow it for the player in a folder
// that others may write (its protected-links rule, here everywhere): a link of the player's own,
// or of the owner of a sticky folder it stands in. Anyone else's link could send the player's
// save onto a file of the player's that the player never chose.
bool MayFollow(const std::string& path, const struct stat& link) {
  if (link.st_uid == ::geteuid()) return true;
  struct stat folder {};
  return ::stat(DirectoryOf(path).c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0 &&
         link.st_uid == folder.st_uid;
}

// The path that `name` finally leads to: symbolic links followed one by one, a relative one from
// its own folder, so that the new file can be made beside the file itself. The path may not
// exist yet (a link to a file still to be made). A link that may not be followed is EACCES.
int FinalTarget(const std::string& name, std::string& target) {
  std::string path = name;
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat status {};
    const bool exists = ::lstat(path.c_str(), &status) == 0;
    if (!exists && errno != ENOENT) return errno;
    if (!exists || !S_ISLNK(status.st_mode)) {
      target = path;
      return 0;
    }
    if (!MayFollow(path, status)) return EACCES;
    std::string link(static_cast<std::size_t>(PATH_MAX), '\0');
    const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
    if (length < 0) return errno;
    link.resize(static_cast<std::size_t>(length));
    path = link.starts_with('/') ? link : DirectoryOf(path) + "/" + link;
  }
  return ELOOP;
}

// From the start of the file until `bytes` is full or the file ends; 0 or errno.
int ReadStart(int fd, std::span<std::uint8_t> bytes, std::size_t& filled) {
  filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got =
        ::pread(fd, bytes.data() + filled, bytes.size() - filled, static_cast<off_t>(filled));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  return 0;
}

// A file that exists must be a regular file that may be written. Running as root, open() would
// write even a file without write permission, so the permission bits count as well.
int CheckWritable(const std::string& path, const struct stat& status) {
  if (!S_ISREG(status.st_mode)) return EACCES;
  if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
  return ::access(path.c_str(), W_OK) == 0 ? 0 : errno;
}

// A file system that has no locks at all (NFS without its lock service, some FUSE and network
// file systems): the save goes on without the lock, still reading the file just before it writes.
bool LocksUnavailable(int error) {
  return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The file that a save works on, locked while it is open.
struct Target {
  std::string path;  // where the name finally leads, through links
  int fd = -1;       // the file there; -1 while there is none
  struct stat status {};

  Target() = default;
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
  ~Target() {
    if (fd >= 0) ::close(fd);
  }
};

// Opens and locks the file that the name leads to, or finds that there is none yet. EWOULDBLOCK
// while another save holds the lock; also when the file was replaced while its lock was taken,
// since a lock on a file that is no longer in place protects nothing.
int LockTarget(const std::string& name, Target& target) {
  if (const int error = FinalTarget(name, target.path); error != 0) return error;
  if (::stat(target.path.c_str(), &target.status) != 0) return errno == ENOENT ? 0 : errno;
  if (const int error = CheckWritable(target.path, target.status); error != 0) return error;
  // O_NONBLOCK: whatever stands there now must not stall the save, a named pipe least of all.
  // O_NOFOLLOW: a link put there since the links were looked at is not followed unchecked.
  const int fd =
      ::open(target.path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  struct stat now {};
  if (::fstat(fd, &target.status) != 0 || !S_ISREG(target.status.st_mode)) {
    error = EACCES;
  } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && !LocksUnavailable(errno)) {
    error = errno;
  } else if (::stat(name.c_str(), &now) != 0 || !SameFile(now, target.status)) {
    error = EWOULDBLOCK;
  }
  if (error != 0) {
    ::close(fd);
    return error;
  }
  target.fd = fd;
  return 0;
}

// The lock, tried again while another save holds it and the wait lets it.
int LockInTime(const std::string& name, Target& target) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const int error = LockTarget(name, target);
    if (error != EWOULDBLOCK) return error;
    const auto waited = std::chrono::steady_clock::now() - start;
    const LockWait& wait = TestsLockWait();
    if (!(wait ? wait(waited) : WaitForTheLock(waited))) return error;
  }
}

// A save's new file is the target's name, a dot, eight random letters and digits and ".tmp".
constexpr std::string_view kCharacters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kSuffixLength = 8;
constexpr std::string_view kNewFileEnd = ".tmp";

// getentropy, not getrandom: the browser's C library has only the former. 0 or errno.
int RandomSuffix(std::string& suffix) {
  std::array<std::uint8_t, kSuffixLength> random{};
  if (::getentropy(random.data(), random.size()) != 0) return errno;
  suffix.clear();
  for (const std::uint8_t byte : random) suffix += kCharacters[byte % kCharacters.size()];
  return 0;
}

// The new file beside the target, under a name that did not exist before: created exclusively,
// so no file or link already in the folder is followed, opened or overwritten, and never waiting
// on what it finds. It gets the old file's permissions and, where the saver may give it, its
// group. 0 or errno.
int CreateReplacement(const Target& target, int& fd, std::string& name) {
  std::string suffix;
  for (int tries = 0; tries < kNameTries; ++tries) {
    if (const int error = RandomSuffix(suffix); error != 0) return error;
    name = target.path + "." + suffix + std::string(kNewFileEnd);
    fd = ::open(name.c_str(),
                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return errno;
    if (target.fd < 0) return 0;
    // A group the saver is not a member of stays the saver's own.
    [[maybe_unused]] const int kept_own_group =
        ::fchown(fd, static_cast<uid_t>(-1), target.status.st_gid);
    if (::fchmod(fd, target.status.st_mode & 0777) == 0) return 0;
    const int error = errno;
    ::close(fd);
    ::unlink(name.c_str());
    return error;
  }
  // A folder filled with exactly those names: no new file can be made there.
  return EACCES;
}

bool IsNewFileOf(std::string_view entry, std::string_view target_name) {
  if (entry.size() != target_name.size() + 1 + kSuffixLength + kNewFileEnd.size()) return false;
  if (!entry.starts_with(target_name) || entry[target_name.size()] != '.') return false;
  if (!entry.ends_with(kNewFileEnd)) return false;
  const std::string_view suffix = entry.substr(target_name.size() + 1, kSuffixLength);
  return suffix.find_first_not_of(kCharacters) == std::string_view::npos;
}

// New files of saves that were killed before they were done. A save makes its new file only
// while it holds the lock (or, for a first file, restarts when its new file is gone), so under
// the lock every such file is a leftover.
void RemoveLeftNewFiles(const std::string& target) {
  const auto slash = target.find_last_of('/');
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  DIR* folder = ::opendir(DirectoryOf(target).c_str());
  if (folder == nullptr) return;
  while (const dirent* entry = ::readdir(folder)) {
    if (IsNewFileOf(entry->d_name, name)) ::unlinkat(::dirfd(folder), entry->d_name, 0);
  }
  ::closedir(folder);
}

// The whole contents at the start of the file, in one write where the system takes them at
// once; 0 or errno.
int WriteWhole(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written =
        ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    done += static_cast<std::size_t>(written);
  }
  return 0;
}

// The whole contents in one write at the start of the file, the file cut to their length and
// flushed to the disk: the file is never shorter than before while it is written. 0 or errno.
int RewriteInPlace(int fd, std::span<const std::uint8_t> bytes) {
  if (const int error = WriteWhole(fd, bytes); error != 0) return error;
  if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd) != 0) return errno;
  return 0;
}

// The new file cannot be written for want of room, or the disk failed it; the old file's own
// blocks may still take the same number of bytes.
bool RoomMayBeInPlace(int error) {
  return error == ENOSPC || error == EDQUOT || error == EIO;
}

// Puts the new file at the target's name only while that name is still free: a hard link fails
// where a file already is. A file system without hard links gets the plain rename (the browser's
// answers EMLINK for every link, the new file's one link being all it allows).
int PublishWhereNoneIs(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return 0;
  }
  // ENOENT: a save that found the file in place took the new file for a leftover.
  if (errno == EEXIST || errno == ENOENT) return EEXIST;
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK) return errno;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// The new file `fd` written, flushed to the disk and put in the target's place; gone again when
// that fails. 0, errno, or EEXIST when there was no file at the lock and another save has made
// one since.
int PutInPlace(const Target& target, int fd, const std::string& name,
               std::span<const std::uint8_t> bytes) {
  int error = WriteWhole(fd, bytes);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  ::close(fd);
  if (error == 0 && target.fd < 0) error = PublishWhereNoneIs(name, target.path);
  if (error == 0 && target.fd >= 0 && ::rename(name.c_str(), target.path.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    ::unlink(name.c_str());
    return error;
  }
  // The new file has taken the old one's place: the save is done. A folder that cannot be synced
  // (one the player may write and enter but not read) leaves the rename to the system's own time.
  SyncDirectory(DirectoryOf(target.path));
  return 0;
}

// The new contents in a new file put in the old one's place, or in the old file itself.
int Write(const Target& target, std::span<const std::uint8_t> bytes) {
  const bool exists = target.fd >= 0;
  // Every other name of the file must see the new table; and a file of another player stays
  // theirs, as a new file would be the saver's (and its owner might no longer write it). Both
  // keep their place and are rewritten there.
  if (exists && (target.status.st_nlink > 1 || target.status.st_uid != ::geteuid())) {
    return RewriteInPlace(target.fd, bytes);
  }
  int fd = -1;
  std::string name;
  const int not_made = CreateReplacement(target, fd, name);
  const int error = not_made != 0 ? not_made : PutInPlace(target, fd, name, bytes);
  // No new file could be made beside it, or it had no room: the file itself may still be written.
  if (exists && (not_made != 0 || RoomMayBeInPlace(error))) return RewriteInPlace(target.fd, bytes);
  return error;
}

}  // namespace

Reading Read(const std::string& name, std::span<std::uint8_t> bytes) {
  Reading reading;
  std::string target;
  reading.error = FinalTarget(name, target);
  if (reading.error != 0) return reading;
  // O_NONBLOCK keeps a named pipe from waiting for a writer; it is refused below anyway.
  const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    reading.error = errno;
    return reading;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    reading.error = EACCES;
  } else {
    reading.opened = true;
    reading.error = ReadStart(fd, bytes, reading.size);
  }
  ::close(fd);
  return reading;
}

namespace {

// The save on the disk alone: lock, read, merge, write, publish.
int SaveOnDisk(const std::string& name, std::size_t size, const Merge& merge) {
  for (;;) {
    Target target;
    if (const int error = LockInTime(name, target); error != 0) return error;
    if (target.fd >= 0) RemoveLeftNewFiles(target.path);
    std::vector<std::uint8_t> on_disk(size);
    std::size_t filled = 0;
    if (target.fd >= 0) {
      if (const int error = ReadStart(target.fd, on_disk, filled); error != 0) return error;
    }
    on_disk.resize(filled);
    const int error = Write(target, merge(on_disk));
    // Another run made the first file while this one wrote: then merge with that.
    if (error != EEXIST || target.fd >= 0) return error;
  }
}

}  // namespace

// The store's turn comes first, so that the lock and the contents are those of the file the
// store holds now; a store that refuses the new contents fails the save as a disk would.
int Save(const std::string& name, std::size_t size, const Merge& merge) {
  if (const int error = file_store::BeginSave(name); error != 0) return error;
  const int error = SaveOnDisk(name, size, merge);
  if (error != 0) {
    file_store::EndSave(name, false);
    return error;
  }
  return file_store::EndSave(name, true) ? 0 : EACCES;
}

int CheckSave(const std::string& name) {
  Target target;
  if (const int error = LockInTime(name, target); error != 0) return error;
  if (target.fd >= 0) return 0;
  return ::access(DirectoryOf(target.path).c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

void SetLockWait(LockWait wait) {
  TestsLockWait() = std::move(wait);
}
}  // namespace files
