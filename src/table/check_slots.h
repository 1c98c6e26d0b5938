// How many records are checked at once, and how many submissions may wait for a check: past that
// the table answers 503 at once rather than keep a client waiting on a queue it cannot see.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace table {

class CheckSlots {
 public:
  CheckSlots(std::size_t at_once, std::size_t waiting);

  // Holds a slot while it lives; `Taken()` is false when the queue was full.
  class Slot {
   public:
    explicit Slot(CheckSlots& slots);
    ~Slot();
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    bool Taken() const { return taken_; }

   private:
    CheckSlots& slots_;
    bool taken_ = false;
  };

  std::size_t Waiting() const;
  std::size_t Running() const;

 private:
  std::size_t at_once_;
  std::size_t most_waiting_;
  mutable std::mutex mutex_;
  std::condition_variable freed_;
  std::size_t running_ = 0;
  std::size_t waiting_ = 0;
};

}  // namespace table
