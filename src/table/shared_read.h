// One read of the database shared by every request that waits for it: the count of the table's
// changes is asked for at every table read, and many reads at once would otherwise each take a
// database connection, and a round trip, for the same number. A request is never given what a
// read begun before it found, as a client told 201 by another server just before may be asking:
// it waits for the next read, which serves everyone who came while the last one went on.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>

namespace table {

class SharedRead {
 public:
  explicit SharedRead(std::function<std::int64_t()> read) : read_(std::move(read)) {}

  // What a read begun after this call found; throws what it threw.
  std::int64_t Get();

 private:
  std::function<std::int64_t()> read_;
  std::mutex mutex_;
  std::condition_variable ended_;
  bool reading_ = false;
  std::uint64_t begun_ = 0;  // reads begun so far; one at a time
  std::uint64_t ended_reads_ = 0;
  std::int64_t found_ = 0;  // by the read that ended last
  std::exception_ptr failed_;
};

}  // namespace table
