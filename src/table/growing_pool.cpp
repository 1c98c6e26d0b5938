#include "table/growing_pool.h"

#include <chrono>
#include <thread>

namespace table {
namespace {

// A thread with no connection this long gives its memory back.
constexpr auto kIdleLife = std::chrono::seconds(30);

}  // namespace

EnqueueAnswer GrowingPool::enqueue(std::function<void()> task) {
  const std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
  if (idle_ < tasks_.size() && threads_ < most_) {
    ++threads_;
    std::thread([this] { Work(); }).detach();
  }
  work_.notify_one();
  // Every task is taken: one that finds every thread busy waits for the next free one ("true",
  // or nothing where the library asks nothing).
  return static_cast<EnqueueAnswer>(true);
}

void GrowingPool::shutdown() {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  work_.notify_all();
  ended_.wait(lock, [&] { return threads_ == 0; });
}

void GrowingPool::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    const bool woken =
        work_.wait_for(lock, kIdleLife, [&] { return stopping_ || !tasks_.empty(); });
    --idle_;
    if (tasks_.empty() && (stopping_ || !woken)) break;
    if (tasks_.empty()) continue;
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    task();
    lock.lock();
  }
  --threads_;
  ended_.notify_all();
}

}  // namespace table
