/*
 * Keeps one queue of keys for the whole process behind one mutex and hands it out byte by byte.
 * Pushes add at the back and wake the waiters; both pops take from the front through PopLocked.
 * Ended waits stay ended until AllowWaits, and keys can still be pushed and popped meanwhile.
 */
#include "platform/shared/key_buffer.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace key_buffer {
namespace {

// An extended key is read as 0 and then its scan code; it leaves the buffer with its second byte.
struct Waiting {
  Key key;
  bool zero_read = false;
};

struct Buffer {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Waiting> keys;
  bool waits_ended = false;
};

Buffer& TheBuffer() {
  static Buffer buffer;
  return buffer;
}

// Callers hold the lock and know the buffer is not empty.
std::uint8_t PopLocked(Buffer& b) {
  // A reference, so that the mark stays in the queue between calls: Extended(72) gives 0 and
  // remains in front, then the next call gives 72 and removes it.
  Waiting& waiting = b.keys.front();
  if (waiting.key.extended && !waiting.zero_read) {
    waiting.zero_read = true;
    return 0;
  }
  const std::uint8_t byte = waiting.key.code;
  b.keys.pop_front();
  return byte;
}

}  // namespace

void Push(Key key) {
  Buffer& b = TheBuffer();
  {
    std::lock_guard lock(b.mutex);
    if (b.keys.size() >= kCapacity) return;
    b.keys.push_back({key});
  }
  b.changed.notify_all();
}

void PushKey(std::uint8_t code) {
  Push(Key::Plain(code));
}

void PushExtended(std::uint8_t scan_code) {
  Push(Key::Extended(scan_code));
}

bool Empty() {
  Buffer& b = TheBuffer();
  std::lock_guard lock(b.mutex);
  return b.keys.empty();
}

std::optional<std::uint8_t> TryPop() {
  Buffer& b = TheBuffer();
  std::lock_guard lock(b.mutex);
  if (b.keys.empty()) return std::nullopt;
  return PopLocked(b);
}

std::optional<std::uint8_t> WaitPop() {
  Buffer& b = TheBuffer();
  std::unique_lock lock(b.mutex);
  b.changed.wait(lock, [&] { return !b.keys.empty() || b.waits_ended; });
  // Keys still waiting are handed out even after waits have ended; nothing is returned only once
  // the queue is empty.
  if (b.keys.empty()) return std::nullopt;
  return PopLocked(b);
}

void EndWaits() {
  Buffer& b = TheBuffer();
  {
    std::lock_guard lock(b.mutex);
    b.waits_ended = true;
  }
  b.changed.notify_all();
}

void AllowWaits() {
  Buffer& b = TheBuffer();
  std::lock_guard lock(b.mutex);
  b.waits_ended = false;
}

void Discard() {
  Buffer& b = TheBuffer();
  std::lock_guard lock(b.mutex);
  // A half-read extended key goes too, so its scan code cannot follow later.
  b.keys.clear();
}

}  // namespace key_buffer
