#include "platform/desktop/sdl/wake_up.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

#include "platform/screen.h"

namespace sdl::wake_up {
namespace {

std::atomic<bool> screen_watched{false};
std::atomic<bool> drawing{false};  // the game drew since it last waited
std::atomic<bool> drawing_done{false};

// Runs on every drawing call, so it costs a load or two unless something has to be told.
void ScreenChanged() {
  if (!drawing.load(std::memory_order_relaxed)) drawing.store(true, std::memory_order_relaxed);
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

void GameWaits() {
  if (!drawing.load(std::memory_order_relaxed) || !drawing.exchange(false)) return;
  drawing_done.store(true);
  Ring();
}

bool TakeDrawingDone() {
  return drawing_done.exchange(false);
}

}  // namespace sdl::wake_up
