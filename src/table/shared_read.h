// One read of the database shared by every request that waits for it: the count of the table's
// changes is asked for at every table read, and many reads at once would otherwise each take a
// database connection, and a round trip, for the same number. A request is never given what a
// read begun before it found, as a client told 201 by another server just before may be asking:
// it waits for the next read, which serves everyone who came while the last one went on. Those
// waiting are woken without a lock to take in turn, so that a read ends for all of them at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>

namespace table {

class SharedRead {
 public:
  // `read` gives a count from 0.
  explicit SharedRead(std::function<std::int64_t()> read) : read_(std::move(read)) {}

  // What a read begun after this call found; throws what it threw.
  std::int64_t Get();

 private:
  static constexpr std::int64_t kFailed = -1;

  std::function<std::int64_t()> read_;
  std::atomic<bool> reading_{false};  // one read at a time
  std::atomic<std::uint64_t> begun_{0};
  std::atomic<std::uint64_t> ended_{0};
  std::atomic<std::int64_t> found_{0};  // by the read that ended last, or kFailed
  // Raised each time a read ends and the next may begin: what those waiting wait on.
  std::atomic<std::uint64_t> turns_{0};
  std::mutex failure_mutex_;
  std::exception_ptr failure_;  // the latest read's that failed
};

}  // namespace table
