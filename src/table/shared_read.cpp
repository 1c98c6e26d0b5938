#include "table/shared_read.h"

namespace table {

std::int64_t SharedRead::Get() {
  std::unique_lock lock(mutex_);
  const std::uint64_t needed = begun_ + 1;
  while (ended_reads_ < needed) {
    if (reading_) {
      ended_.wait(lock);
      continue;
    }
    reading_ = true;
    const std::uint64_t read = ++begun_;
    lock.unlock();
    std::int64_t found = 0;
    std::exception_ptr failed;
    try {
      found = read_();
    } catch (...) {
      failed = std::current_exception();
    }
    lock.lock();
    reading_ = false;
    ended_reads_ = read;
    found_ = found;
    failed_ = failed;
    ended_.notify_all();
  }
  if (failed_) std::rethrow_exception(failed_);
  return found_;
}

}  // namespace table
