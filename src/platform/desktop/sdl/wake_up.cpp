#include "platform/desktop/sdl/wake_up.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

#include "platform/screen.h"

namespace sdl::wake_up {
namespace {

std::atomic<bool> screen_watched{false};

// Runs on every drawing call, so it costs a load unless the main thread is waiting for it.
void ScreenChanged() {
  if (screen_watched.load(std::memory_order_relaxed) && screen_watched.exchange(false)) Ring();
}

}  // namespace

int Descriptor() {
  static const int descriptor = [] {
    screen::SetChangeListener(ScreenChanged);
    return eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  }();
  return descriptor;
}

void Ring() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(Descriptor(), &one, sizeof one);
}

void Clear() {
  std::uint64_t rings = 0;
  [[maybe_unused]] const ssize_t got = read(Descriptor(), &rings, sizeof rings);
}

void OnNextScreenChange() {
  Descriptor();
  screen_watched.store(true);
}

}  // namespace sdl::wake_up
