/*
 * One atomic flag holds the request until Reset, so repeated checks keep throwing.
 */
#include "platform/quit.h"

#include <atomic>

#include "platform/key_buffer.h"

namespace quit {
namespace {
std::atomic<bool> requested{false};
}

void Request() {
  requested.store(true, std::memory_order_release);
  // Woken after the store, so a waiter that looks again finds the flag set.
  key_buffer::WakeWaiters();
}

bool Requested() {
  return requested.load(std::memory_order_acquire);
}

void ThrowIfRequested() {
  if (Requested()) throw QuitRequest{};
}

void Reset() {
  requested.store(false, std::memory_order_release);
}

}  // namespace quit
