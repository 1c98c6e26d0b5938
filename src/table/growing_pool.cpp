#include "table/growing_pool.h"

#include <chrono>

namespace table {
namespace {

// A thread with no connection this long gives its memory back.
constexpr auto kIdleLife = std::chrono::seconds(30);

}  // namespace

EnqueueAnswer GrowingPool::enqueue(std::function<void()> task) {
  std::vector<std::thread> ended;
  {
    const std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    if (idle_ < tasks_.size() && threads_.size() < most_) {
      // The thread waits for the lock before it looks itself up.
      std::thread thread([this] { Work(); });
      const std::thread::id id = thread.get_id();
      threads_.emplace(id, std::move(thread));
    }
    work_.notify_one();
    ended = TakeEnded();
  }
  for (std::thread& thread : ended) thread.join();
  // Every task is taken: one that finds every thread busy waits for the next free one ("true",
  // or nothing where the library asks nothing).
  return static_cast<EnqueueAnswer>(true);
}

void GrowingPool::shutdown() {
  std::vector<std::thread> ended;
  {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    work_.notify_all();
    ended_.wait(lock, [&] { return threads_.empty(); });
    ended = TakeEnded();
  }
  for (std::thread& thread : ended) thread.join();
}

std::vector<std::thread> GrowingPool::TakeEnded() {
  std::vector<std::thread> ended;
  ended.swap(ended_threads_);
  return ended;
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
  const auto self = threads_.find(std::this_thread::get_id());
  ended_threads_.push_back(std::move(self->second));
  threads_.erase(self);
  ended_.notify_all();
}

}  // namespace table
