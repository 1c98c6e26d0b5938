#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "platform/process.h"

namespace files {
namespace {

constexpr int kShortRead = 100;
constexpr int kShortWrite = 101;
constexpr int kFileNotOpen = 103;
constexpr int kNotOpenForInput = 104;
constexpr int kNotOpenForOutput = 105;
constexpr int kAccessDenied = 5;

bool OpenForWrite(const File& file) {
  return !file.replacement.empty();
}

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

// Makes the rename itself durable. A file system that cannot sync a directory (EINVAL) has
// nothing more to do.
int SyncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int result = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  ::close(fd);
  return result;
}

// A file that exists must be a regular file that may be written; its permissions are kept in
// `old_mode`. Running as root, open() would write even a file without write permission, so the
// permission bits count as well.
int CheckReplaceable(const std::string& name, std::optional<mode_t>& old_mode) {
  struct stat old {};
  if (::stat(name.c_str(), &old) != 0) return errno == ENOENT ? 0 : ErrorNumber(errno);
  if (!S_ISREG(old.st_mode)) return kAccessDenied;
  if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return kAccessDenied;
  if (::access(name.c_str(), W_OK) != 0) return ErrorNumber(errno);
  old_mode = old.st_mode & 0777;
  return 0;
}

}  // namespace

void Assign(File& file, std::string name) {
  Close(file);
  file.name = std::move(name);
}

int OpenForReading(File& file) {
  Close(file);
  // O_NONBLOCK keeps a named pipe from waiting for a writer; it is refused below anyway.
  const int fd = ::open(file.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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
  std::optional<mode_t> old_mode;
  if (const int error = CheckReplaceable(file.name, old_mode); error != 0) return error;

  std::string replacement = file.name + ".tmp";
  const int fd =
      ::open(replacement.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return ErrorNumber(errno);
  file.fd = fd;
  file.replacement = std::move(replacement);
  if (old_mode && ::fchmod(fd, *old_mode) != 0) {
    const int error = ErrorNumber(errno);
    Close(file);
    return error;
  }
  return 0;
}

void ReadRecord(File& file, std::span<std::uint8_t> record, process::Caller where) {
  if (file.fd < 0) process::RunTimeError(kFileNotOpen, where);
  if (OpenForWrite(file)) process::RunTimeError(kNotOpenForInput, where);
  std::size_t filled = 0;
  while (filled < record.size()) {
    const ssize_t got = ::read(file.fd, record.data() + filled, record.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) process::RunTimeError(ErrorNumber(errno), where);
    if (got == 0) process::RunTimeError(kShortRead, where);
    filled += static_cast<std::size_t>(got);
  }
}

void WriteRecord(File& file, std::span<const std::uint8_t> record, process::Caller where) {
  if (file.fd < 0) process::RunTimeError(kFileNotOpen, where);
  if (!OpenForWrite(file)) process::RunTimeError(kNotOpenForOutput, where);
  ssize_t written;
  do {
    written = ::write(file.fd, record.data(), record.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0) CloseAndStop(file, ErrorNumber(errno), where);
  if (static_cast<std::size_t>(written) != record.size()) CloseAndStop(file, kShortWrite, where);
}

void Commit(File& file, process::Caller where) {
  if (file.fd < 0) process::RunTimeError(kFileNotOpen, where);
  if (!OpenForWrite(file)) process::RunTimeError(kNotOpenForOutput, where);
  if (::fsync(file.fd) != 0) CloseAndStop(file, ErrorNumber(errno), where);
  if (::rename(file.replacement.c_str(), file.name.c_str()) != 0) {
    CloseAndStop(file, ErrorNumber(errno), where);
  }
  // The file stays open under its proper name.
  file.replacement.clear();
  if (const int error = SyncDirectory(DirectoryOf(file.name)); error != 0) {
    process::RunTimeError(ErrorNumber(error), where);
  }
}

// A save that was not committed is given up: its new file goes, and the old one stays.
void Close(File& file) {
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
  if (!file.replacement.empty()) ::unlink(file.replacement.c_str());
  file.replacement.clear();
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
