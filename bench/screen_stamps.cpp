// Preloaded into the game by the screen-timing benchmark: stamps, on the monotonic clock, the
// first change of the screen after a present (the game thread's ring of the window's wake-up
// eventfd), the start of sending a present's rectangles and the return of every present, the
// opening of every sound device and the first sample of every sound after silence, one line
// each ("change NS", "sending NS", "present NS", "open NS", "sound NS") in the file that
// QUINTAR_SCREEN_STAMPS names. From outside, so that any build of the game is measured alike.
// A sample's moment is the device's: the disk driver writes a buffer as soon as it is filled,
// so the sample at offset k sounds k samples after the fill began.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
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

void StampAt(const char* what, long long nanoseconds) {
  if (StampFile() < 0) return;
  std::array<char, 64> line{};
  const int length = std::snprintf(line.data(), line.size(), "%s %lld\n", what, nanoseconds);
  syscall(SYS_write, StampFile(), line.data(), static_cast<std::size_t>(length));
}

void Stamp(const char* what) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  StampAt(what, static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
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

// The game's own fill of the sound buffers, called by the wrapper below; one device at a time.
using AudioCallback = void(void* userdata, std::uint8_t* stream, int length);
AudioCallback* game_fill = nullptr;
bool sounding = false;
constexpr double kSampleRate = 44100;  // the game's device: signed 16-bit mono at this rate

void StampedFill(void* userdata, std::uint8_t* stream, int length) {
  timespec begun{};
  clock_gettime(CLOCK_MONOTONIC, &begun);
  game_fill(userdata, stream, length);
  const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
  const int count = length / static_cast<int>(sizeof(std::int16_t));
  for (int i = 0; i < count; ++i) {
    const bool now = samples[i] != 0;
    if (now && !sounding) {
      const long long at = static_cast<long long>(begun.tv_sec) * 1000000000LL + begun.tv_nsec +
                           static_cast<long long>(1e9 * i / kSampleRate);
      StampAt("sound", at);
    }
    sounding = now;
  }
}

// The head of SDL 2's SDL_AudioSpec, up to its callback, in SDL 2's own layout.
struct AudioSpecHead {
  int freq;
  std::uint16_t format;
  std::uint8_t channels;
  std::uint8_t silence;
  std::uint16_t samples;
  std::uint16_t padding;
  std::uint32_t size;
  AudioCallback* callback;
  void* userdata;
};

}  // namespace

extern "C" {

std::uint32_t SDL_OpenAudioDevice(const char* device, int iscapture, const AudioSpecHead* desired,
                                  AudioSpecHead* obtained, int allowed_changes) {
  static auto* real =
      Real<std::uint32_t(const char*, int, const AudioSpecHead*, AudioSpecHead*, int)>(
          "SDL_OpenAudioDevice");
  AudioSpecHead wrapped = *desired;
  if (desired->callback != nullptr) {
    game_fill = desired->callback;
    sounding = false;
    wrapped.callback = StampedFill;
  }
  const std::uint32_t opened = real(device, iscapture, &wrapped, obtained, allowed_changes);
  if (opened != 0) Stamp("open");
  return opened;
}

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Rect;

ssize_t write(int fd, const void* data, std::size_t size) {
  // Stamped before the ring: a thread put aside just after it would stamp late.
  if (size == 8 && gettid() != getpid() && IsEventfd(fd)) Stamp("change");
  return static_cast<ssize_t>(syscall(SYS_write, fd, data, size));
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
  Stamp("sending");
  const int result = real(window, rects, count);
  Stamp("present");
  return result;
}

}  // extern "C"
