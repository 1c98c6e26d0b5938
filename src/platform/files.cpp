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
#include <chrono>
#include <cstdio>
#include <string_view>
#include <thread>

#include "platform/process.h"

namespace files {
namespace {

constexpr int kAccessDenied = 5;
constexpr int kShortRead = 100;
constexpr int kShortWrite = 101;
constexpr int kFileNotOpen = 103;
constexpr int kNotOpenForInput = 104;
constexpr int kNotOpenForOutput = 105;

// Another save holds the lock: it needs milliseconds, so a lock still held after this long
// belongs to a run that is stuck, and the player is asked instead.
constexpr auto kLockWait = std::chrono::seconds(5);
constexpr auto kLockPoll = std::chrono::milliseconds(10);
// Symbolic links followed to the file at most, as the system itself does.
constexpr int kMaxLinks = 40;
// Names tried for the new file before giving up: each is new, so only a folder that someone
// fills with exactly those names could use them up.
constexpr int kNameTries = 100;

// The lock is held by another save, or the file was replaced while the lock was taken.
constexpr int kTryAgain = -1;

[[noreturn]] void CloseAndStop(File& file, int number, process::Caller where) {
  Close(file);
  process::RunTimeError(number, where);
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
// exist yet (a link to a file still to be made). A link that may not be followed is access
// denied.
int FinalTarget(const std::string& name, std::string& target) {
  std::string path = name;
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
      if (errno != ENOENT) return ErrorNumber(errno);
      target = path;
      return 0;
    }
    if (!S_ISLNK(status.st_mode)) {
      target = path;
      return 0;
    }
    if (!MayFollow(path, status)) return kAccessDenied;
    std::string link(static_cast<std::size_t>(PATH_MAX), '\0');
    const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
    if (length < 0) return ErrorNumber(errno);
    link.resize(static_cast<std::size_t>(length));
    path = link.starts_with('/') ? link : DirectoryOf(path) + "/" + link;
  }
  return ErrorNumber(ELOOP);
}

// A file that exists must be a regular file that may be written. Running as root, open() would
// write even a file without write permission, so the permission bits count as well.
int CheckWritable(const std::string& path, const struct stat& status) {
  if (!S_ISREG(status.st_mode)) return kAccessDenied;
  if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return kAccessDenied;
  if (::access(path.c_str(), W_OK) != 0) return ErrorNumber(errno);
  return 0;
}

// A file system that has no locks at all (NFS without its lock service, some FUSE and network
// file systems): the save goes on without the lock, still reading the file just before it writes.
bool LocksUnavailable(int error) {
  return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens and locks the file that the name leads to, or finds that there is none yet. kTryAgain
// while another save holds the lock; also when the file was replaced while its lock was taken,
// since a lock on a file that is no longer in place protects nothing.
int LockTarget(File& file, struct stat& status) {
  if (const int error = FinalTarget(file.name, file.target); error != 0) return error;
  if (::stat(file.target.c_str(), &status) != 0) return errno == ENOENT ? 0 : ErrorNumber(errno);
  if (const int error = CheckWritable(file.target, status); error != 0) return error;
  // O_NONBLOCK: whatever stands there now must not stall the save, a named pipe least of all.
  // O_NOFOLLOW: a link put there since the links were looked at is not followed unchecked.
  const int fd =
      ::open(file.target.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return ErrorNumber(errno);
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return kAccessDenied;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && !LocksUnavailable(errno)) {
    const int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? kTryAgain : ErrorNumber(error);
  }
  struct stat now {};
  if (::stat(file.name.c_str(), &now) != 0 || !SameFile(now, status)) {
    ::close(fd);
    return kTryAgain;
  }
  file.locked_fd = fd;
  return 0;
}

// A save's new file is the target's name, a dot, eight random letters and digits and ".tmp".
constexpr std::string_view kCharacters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kSuffixLength = 8;
constexpr std::string_view kNewFileEnd = ".tmp";

std::string RandomSuffix() {
  std::array<std::uint8_t, kSuffixLength> random{};
  // getentropy, not getrandom: the browser's C library has only the former.
  if (::getentropy(random.data(), random.size()) != 0) {
    // Without the kernel's randomness the names are still new for each try.
    static std::uint64_t counter = 0;
    std::uint64_t mixed =
        static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15u ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        ++counter;
    for (auto& byte : random) {
      byte = static_cast<std::uint8_t>(mixed);
      mixed = mixed * 6364136223846793005u + 1442695040888963407u;
    }
  }
  std::string suffix;
  for (const std::uint8_t byte : random) suffix += kCharacters[byte % kCharacters.size()];
  return suffix;
}

// The new file beside the target, under a name that did not exist before: created exclusively,
// so no file or link already in the folder is followed, opened or overwritten, and never waiting
// on what it finds. It gets the old file's permissions and, where the saver may give it, its
// group. The result is 0 or errno.
int CreateReplacement(File& file, const struct stat* old) {
  for (int tries = 0; tries < kNameTries; ++tries) {
    std::string name = file.target + "." + RandomSuffix() + std::string(kNewFileEnd);
    const int fd =
        ::open(name.c_str(),
               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return errno;
    // A group the saver is not a member of stays the saver's own.
    if (old != nullptr && ::fchown(fd, static_cast<uid_t>(-1), old->st_gid) != 0) errno = 0;
    if (old != nullptr && ::fchmod(fd, old->st_mode & 0777) != 0) {
      const int error = errno;
      ::close(fd);
      ::unlink(name.c_str());
      return error;
    }
    file.fd = fd;
    file.replacement = std::move(name);
    return 0;
  }
  return EEXIST;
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

// The records go straight into the locked file, at Commit.
void UseInPlace(File& file) {
  file.fd = file.locked_fd;
}

void DropReplacement(File& file) {
  if (file.replacement.empty()) return;
  if (file.fd >= 0 && file.fd != file.locked_fd) ::close(file.fd);
  file.fd = -1;
  ::unlink(file.replacement.c_str());
  file.replacement.clear();
}

// The whole contents at the start of the file, in one write where the system takes them at
// once; 0 or errno.
int WriteWhole(int fd, const std::vector<std::uint8_t>& bytes) {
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
int RewriteInPlace(File& file) {
  if (const int error = WriteWhole(file.locked_fd, file.written); error != 0) return error;
  if (::ftruncate(file.locked_fd, static_cast<off_t>(file.written.size())) != 0 ||
      ::fsync(file.locked_fd) != 0) {
    return errno;
  }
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

// The new file written and flushed to the disk, then put in the old one's place: 0, errno, or
// kTryAgain when there was no file at the open and another save has made one since.
int Publish(File& file) {
  int error = WriteWhole(file.fd, file.written);
  if (error == 0 && ::fsync(file.fd) != 0) error = errno;
  if (error != 0) return error;
  if (file.locked_fd < 0) {
    error = PublishWhereNoneIs(file.replacement, file.target);
    if (error == EEXIST) return kTryAgain;
  } else if (::rename(file.replacement.c_str(), file.target.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) return error;
  file.replacement.clear();
  // The new file has taken the old one's place: the save is done. A folder that cannot be synced
  // (one the player may write and enter but not read) leaves the rename to the system's own time.
  SyncDirectory(DirectoryOf(file.target));
  return 0;
}

void Unlock(File& file) {
  if (file.locked_fd >= 0 && file.locked_fd != file.fd) ::close(file.locked_fd);
  if (file.locked_fd >= 0 && file.locked_fd == file.fd) ::flock(file.fd, LOCK_UN);
  file.locked_fd = -1;
  file.writing = false;
  file.replacement.clear();
  file.written.clear();
}

}  // namespace

void Assign(File& file, std::string name) {
  Close(file);
  file.name = std::move(name);
}

int OpenForReading(File& file) {
  Close(file);
  std::string target;
  if (const int error = FinalTarget(file.name, target); error != 0) return error;
  // O_NONBLOCK keeps a named pipe from waiting for a writer; it is refused below anyway.
  const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return ErrorNumber(errno);
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return kAccessDenied;
  }
  file.fd = fd;
  return 0;
}

int OpenForWriting(File& file) {
  Close(file);
  struct stat status {};
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  for (;;) {
    const int error = LockTarget(file, status);
    if (error == 0) break;
    if (error != kTryAgain) return error;
    if (std::chrono::steady_clock::now() >= deadline) return kAccessDenied;
    std::this_thread::sleep_for(kLockPoll);
  }
  file.writing = true;
  const bool exists = file.locked_fd >= 0;
  if (exists) RemoveLeftNewFiles(file.target);
  // Every other name of the file must see the new table; and a file of another player stays
  // theirs, as a new file would be the saver's (and its owner might no longer write it). Both
  // keep their place and are rewritten there.
  if (exists && (status.st_nlink > 1 || status.st_uid != ::geteuid())) {
    UseInPlace(file);
    return 0;
  }
  const int error = CreateReplacement(file, exists ? &status : nullptr);
  if (error == 0) return 0;
  // No new file can be made beside it, but the file itself may be written.
  if (exists) {
    UseInPlace(file);
    return 0;
  }
  Close(file);
  return ErrorNumber(error);
}

void ReadRecord(File& file, std::span<std::uint8_t> record, process::Caller where) {
  if (file.fd < 0) process::RunTimeError(kFileNotOpen, where);
  if (file.writing) process::RunTimeError(kNotOpenForInput, where);
  std::size_t filled = 0;
  while (filled < record.size()) {
    const ssize_t got = ::read(file.fd, record.data() + filled, record.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) process::RunTimeError(ErrorNumber(errno), where);
    if (got == 0) process::RunTimeError(kShortRead, where);
    filled += static_cast<std::size_t>(got);
  }
}

std::size_t ReadCurrentContents(File& file, std::span<std::uint8_t> bytes, process::Caller where) {
  if (!file.writing) process::RunTimeError(kFileNotOpen, where);
  if (file.locked_fd < 0) return 0;
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::pread(file.locked_fd, bytes.data() + filled, bytes.size() - filled,
                                static_cast<off_t>(filled));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) CloseAndStop(file, ErrorNumber(errno), where);
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  return filled;
}

void WriteRecord(File& file, std::span<const std::uint8_t> record, process::Caller where) {
  if (file.fd < 0) process::RunTimeError(kFileNotOpen, where);
  if (!file.writing) process::RunTimeError(kNotOpenForOutput, where);
  file.written.insert(file.written.end(), record.begin(), record.end());
}

int Commit(File& file, process::Caller where) {
  if (file.fd < 0) process::RunTimeError(kFileNotOpen, where);
  if (!file.writing) process::RunTimeError(kNotOpenForOutput, where);
  int error = file.replacement.empty() ? RewriteInPlace(file) : Publish(file);
  if (error != 0 && !file.replacement.empty() && file.locked_fd >= 0 && RoomMayBeInPlace(error)) {
    DropReplacement(file);
    UseInPlace(file);
    error = RewriteInPlace(file);
  }
  if (error == kTryAgain) {
    Close(file);
    return kAnotherSaveFirst;
  }
  if (error != 0) {
    Close(file);
    return ErrorNumber(error);
  }
  // The file stays open under its proper name; the next save may go ahead.
  Unlock(file);
  return 0;
}

// A save that was not committed is given up: its new file goes, and the old one stays.
void Close(File& file) {
  DropReplacement(file);
  if (file.fd >= 0) ::close(file.fd);
  if (file.locked_fd >= 0 && file.locked_fd != file.fd) ::close(file.locked_fd);
  file.fd = -1;
  file.locked_fd = -1;
  file.writing = false;
  file.written.clear();
}

int ErrorNumber(int errno_value) {
  switch (errno_value) {
    case 0:
      return 0;
    case ENOENT:
      return 2;  // file not found
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;  // path not found
    case EMFILE:
    case ENFILE:
      return 4;  // too many open files
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ETXTBSY:
    case EBUSY:
      return kAccessDenied;
    case EBADF:
      return 6;  // invalid file handle
    case ENOMEM:
      return 8;  // not enough memory
    case EINVAL:
      return 12;  // invalid file access
    case EXDEV:
      return 17;  // not the same drive
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kShortWrite;  // the disk is full
    case EROFS:
      return 150;  // disk is write-protected
    case ENXIO:
    case ENODEV:
      return 152;  // drive not ready
    default:
      return 162;  // hardware failure: everything else, EIO among it
  }
}

}  // namespace files
