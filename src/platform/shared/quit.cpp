#include "platform/quit.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/shared/key_buffer.h"

namespace quit {
namespace {

std::atomic<bool> requested{false};

// Where pauses sleep, so that a request can wake them.
struct Sleepers {
  std::mutex mutex;
  std::condition_variable woken;
};

Sleepers& TheSleepers() {
  static Sleepers sleepers;
  return sleepers;
}

}  // namespace

void Request() {
  requested.store(true, std::memory_order_release);
  key_buffer::EndWaits();
  Sleepers& s = TheSleepers();
  // Taking the lock orders the request after a sleeper's last look at the flag.
  { std::lock_guard lock(s.mutex); }
  s.woken.notify_all();
}

bool Requested() {
  return requested.load(std::memory_order_acquire);
}

void ThrowIfRequested() {
  if (Requested()) throw QuitRequest{};
}

bool SleepUntil(std::chrono::steady_clock::time_point deadline) {
  Sleepers& s = TheSleepers();
  std::unique_lock lock(s.mutex);
  return s.woken.wait_until(lock, deadline, [] { return Requested(); });
}

void Reset() {
  requested.store(false, std::memory_order_release);
  key_buffer::AllowWaits();
}

}  // namespace quit
