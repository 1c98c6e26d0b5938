// A file the save has open, closed when it goes, and its contents read or written whole from its
// start.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <span>
#include <utility>

#include "platform/files.h"

namespace files {

class OpenFile {
 public:
  explicit OpenFile(int fd = -1) : fd_(fd) {}
  OpenFile(OpenFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }

  int fd() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }

 private:
  int fd_;
};

// `call(done, count)`, a pread or a pwrite at offset `done`, made until `size` bytes are done or
// the file ends, and again where a signal interrupted it. The bytes done, and 0 or errno.
template <typename Call>
std::pair<std::size_t, int> FromTheStart(std::size_t size, Call call) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t count = call(done, size - done);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return {done, errno};
    if (count == 0) break;
    done += static_cast<std::size_t>(count);
  }
  return {done, 0};
}

// As much of the file's start as `bytes` holds.
inline Reading ReadStart(int fd, std::span<std::uint8_t> bytes) {
  const auto [size, error] = FromTheStart(bytes.size(), [&](std::size_t done, std::size_t count) {
    return ::pread(fd, bytes.data() + done, count, static_cast<off_t>(done));
  });
  return {.opened = true, .error = error, .size = size};
}

// All of `bytes` at the file's start, in one write where the system takes them at once, the file
// cut to their length and flushed to the disk: a new file and an old one rewritten in place are
// written alike, and an old one is never shorter than before while it is written. A cut or a
// flush that fails comes after all the bytes were taken: the file may hold them then.
inline SaveResult WriteWhole(int fd, std::span<const std::uint8_t> bytes) {
  const auto [size, error] = FromTheStart(bytes.size(), [&](std::size_t done, std::size_t count) {
    return ::pwrite(fd, bytes.data() + done, count, static_cast<off_t>(done));
  });
  if (error != 0) return {.error = error};
  // A write that takes nothing while bytes are left finds no room for them.
  if (size < bytes.size()) return {.error = ENOSPC};
  if (::ftruncate(fd, static_cast<off_t>(size)) != 0 || ::fsync(fd) != 0) {
    return {.error = errno, .may_hold_new_contents = true};
  }
  return {};
}

}  // namespace files
