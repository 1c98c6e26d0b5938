/*
 * Counts running and waiting checks under one mutex; a Slot takes its place on construction and
 * gives it back on destruction.
 */
#include "table/check_slots.h"

namespace table {

CheckSlots::CheckSlots(std::size_t at_once, std::size_t waiting)
    : at_once_(at_once), most_waiting_(waiting) {}

CheckSlots::Slot::Slot(CheckSlots& slots) : slots_(slots) {
  std::unique_lock lock(slots.mutex_);
  if (slots.running_ >= slots.at_once_) {
    if (slots.waiting_ >= slots.most_waiting_) return;
    ++slots.waiting_;
    // The predicate is tested again on waking, since a newcomer may take the freed slot first; the
    // wait then goes on.
    slots.freed_.wait(lock, [&] { return slots.running_ < slots.at_once_; });
    --slots.waiting_;
  }
  ++slots.running_;
  taken_ = true;
}

CheckSlots::Slot::~Slot() {
  if (!taken_) return;
  const std::lock_guard lock(slots_.mutex_);
  --slots_.running_;
  slots_.freed_.notify_one();
}

std::size_t CheckSlots::Waiting() const {
  const std::lock_guard lock(mutex_);
  return waiting_;
}

std::size_t CheckSlots::Running() const {
  const std::lock_guard lock(mutex_);
  return running_;
}

}  // namespace table
