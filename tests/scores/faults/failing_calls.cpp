/*
 * Defines flock, pwrite, fsync and ftruncate with C linkage, so that the program's calls land here
 * first. Each asks FailureFor about its descriptor, then either sets errno and returns -1 with the
 * file untouched, or passes its arguments on to the next definition. Fail and Clear change the
 * table those checks read.
 */
#include "failing_calls.h"

#include <dlfcn.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <optional>
#include <string_view>

namespace failing_calls {
namespace {

struct Failure {
  int error = 0;
  std::string ending;
};

// One slot for each Call, indexed by its value, so a new enumerator needs a larger array. Built on
// first use, so it is ready even during static initialisation.
std::array<std::optional<Failure>, 4>& Failures() {
  static std::array<std::optional<Failure>, 4> failures;
  return failures;
}

// The errno to fail `call` on `fd` with, or 0 to go through.
int FailureFor(Call call, int fd) {
  const std::optional<Failure>& failure = Failures()[static_cast<std::size_t>(call)];
  if (!failure) return 0;
  std::array<char, PATH_MAX> path{};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  // readlink adds no terminating null; the length it returns bounds the name.
  const ssize_t length = ::readlink(link.c_str(), path.data(), path.size() - 1);
  if (length < 0) return 0;
  const std::string_view name(path.data(), static_cast<std::size_t>(length));
  // An empty ending matches every path.
  return name.ends_with(failure->ending) ? failure->error : 0;
}

// RTLD_NEXT skips the definition below, which would otherwise call itself without end.
template <typename Function>
Function* Next(const char* name) {
  return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

// Replaces an earlier failure of the same call; the other calls keep theirs.
void Fail(Call call, int error, std::string ending) {
  Failures()[static_cast<std::size_t>(call)] = Failure{error, std::move(ending)};
}

void Clear() {
  Failures().fill(std::nullopt);
}

}  // namespace failing_calls

extern "C" {

int flock(int fd, int operation) {
  if (const int error = failing_calls::FailureFor(failing_calls::Call::kFlock, fd)) {
    errno = error;
    return -1;
  }
  // Looked up once, at the first call that goes through.
  static auto* next = failing_calls::Next<int(int, int)>("flock");
  return next(fd, operation);
}

ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset) {
  if (const int error = failing_calls::FailureFor(failing_calls::Call::kPwrite, fd)) {
    errno = error;
    return -1;
  }
  static auto* next = failing_calls::Next<ssize_t(int, const void*, size_t, off_t)>("pwrite");
  return next(fd, bytes, count, offset);
}

int fsync(int fd) {
  if (const int error = failing_calls::FailureFor(failing_calls::Call::kFsync, fd)) {
    errno = error;
    return -1;
  }
  static auto* next = failing_calls::Next<int(int)>("fsync");
  return next(fd);
}

int ftruncate(int fd, off_t length) {
  if (const int error = failing_calls::FailureFor(failing_calls::Call::kFtruncate, fd)) {
    errno = error;
    return -1;
  }
  static auto* next = failing_calls::Next<int(int, off_t)>("ftruncate");
  return next(fd, length);
}

}  // extern "C"
