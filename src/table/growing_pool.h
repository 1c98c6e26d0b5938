// The HTTP library's connections, each on a thread while it is open: threads are made as
// connections come, up to a bound, and end after a while without work, so that a thousand idle
// connections do not keep the table from answering the next one.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

namespace table {

// Whether the library took a task, as newer versions of it ask (a bounded queue may refuse one);
// Debian 12's asks nothing.
using EnqueueAnswer =
    decltype(std::declval<httplib::TaskQueue&>().enqueue(std::function<void()>()));

class GrowingPool : public httplib::TaskQueue {
 public:
  explicit GrowingPool(std::size_t most_threads) : most_(most_threads) {}
  ~GrowingPool() override { shutdown(); }
  GrowingPool(const GrowingPool&) = delete;
  GrowingPool& operator=(const GrowingPool&) = delete;

  EnqueueAnswer enqueue(std::function<void()> task) override;
  void shutdown() override;

 private:
  void Work();

  std::size_t most_;
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable ended_;
  std::deque<std::function<void()>> tasks_;
  std::size_t threads_ = 0;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace table
