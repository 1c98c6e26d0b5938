/*
 * One caller at a time reads; the others sleep until it ends, then look again whether a late
 * enough read has ended.
 */
#include "table/shared_read.h"

namespace table {

std::int64_t SharedRead::Get() {
  // While read 5 runs, needed is 6.
  const std::uint64_t needed = begun_.load() + 1;
  for (;;) {
    // Loaded before the tests below: if a read ends in between, turns_ has moved on and the wait
    // returns at once.
    const std::uint64_t turn = turns_.load();
    if (ended_.load() >= needed) break;
    if (reading_.exchange(true)) {
      turns_.wait(turn);
      continue;
    }
    begun_.store(begun_.load() + 1);
    std::int64_t found = kFailed;
    try {
      found = read_();
    } catch (...) {
      const std::lock_guard lock(failure_mutex_);
      failure_ = std::current_exception();
    }
    found_.store(found);
    ended_.store(begun_.load());
    reading_.store(false);
    turns_.fetch_add(1);
    turns_.notify_all();
  }
  const std::int64_t found = found_.load();
  if (found != kFailed) return found;
  const std::lock_guard lock(failure_mutex_);
  std::rethrow_exception(failure_);
}

}  // namespace table
