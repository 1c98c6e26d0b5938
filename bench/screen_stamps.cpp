// Preloaded into the game by the screen-timing benchmark: stamps, on the monotonic clock, the
// first change of the screen after a present (the game thread's ring of the window's wake-up
// eventfd) and the return of every present, one line each ("change NS" / "present NS") in the
// file that QUINTAR_SCREEN_STAMPS names. From outside, so that any build of the game is measured
// alike.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

int StampFile() {
  static const int file = [] {
    const char* path = std::getenv("QUINTAR_SCREEN_STAMPS");
    return path != nullptr ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
  }();
  return file;
}

void Stamp(const char* what) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (StampFile() < 0) return;
  std::array<char, 64> line{};
  const int length = std::snprintf(line.data(), line.size(), "%s %lld\n", what,
                                   static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  syscall(SYS_write, StampFile(), line.data(), static_cast<std::size_t>(length));
}

// Whether each descriptor is an eventfd, learnt at its first 8-byte write: 0 unknown, 1 yes, 2 no.
std::array<std::atomic<int>, 1024> eventfds{};

bool IsEventfd(int fd) {
  if (fd < 0 || static_cast<std::size_t>(fd) >= eventfds.size()) return false;
  int seen = eventfds[static_cast<std::size_t>(fd)].load();
  if (seen == 0) {
    std::array<char, 64> link{};
    std::array<char, 64> target{};
    std::snprintf(link.data(), link.size(), "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link.data(), target.data(), target.size() - 1);
    seen = length > 0 && std::strcmp(target.data(), "anon_inode:[eventfd]") == 0 ? 1 : 2;
    eventfds[static_cast<std::size_t>(fd)].store(seen);
  }
  return seen == 1;
}

template <typename Function>
Function* Real(const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Rect;

ssize_t write(int fd, const void* data, std::size_t size) {
  const auto written = static_cast<ssize_t>(syscall(SYS_write, fd, data, size));
  if (size == 8 && gettid() != getpid() && IsEventfd(fd)) Stamp("change");
  return written;
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
  static auto* real = Real<void(SDL_Renderer*)>("SDL_RenderPresent");
  real(renderer);
  Stamp("present");
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
  static auto* real = Real<int(SDL_Window*)>("SDL_UpdateWindowSurface");
  const int result = real(window);
  Stamp("present");
  return result;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
  static auto* real = Real<int(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
  const int result = real(window, rects, count);
  Stamp("present");
  return result;
}

}  // extern "C"
