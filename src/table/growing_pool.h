// The HTTP library's connections, each on a thread while it is open: threads are made as
// connections come, up to a bound, and end after a while without work, so that a thousand idle
// connections do not keep the table from answering the next one. Every thread is joined, the
// last at shutdown: one still ending (its thread-locals, OpenSSL's among them) as the process
// exits would use what the exit has freed.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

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
  // The threads that have ended their work, taken to be joined outside the lock.
  std::vector<std::thread> TakeEnded();

  std::size_t most_;
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable ended_;
  std::deque<std::function<void()>> tasks_;
  std::map<std::thread::id, std::thread> threads_;  // at work or waiting for it
  std::vector<std::thread> ended_threads_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace table
