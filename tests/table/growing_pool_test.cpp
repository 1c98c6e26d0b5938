// The connections' threads: one made for each connection that finds none free, and every one of
// them ended, its thread-locals too, by the time the pool has shut down.
#include "table/growing_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>

namespace table_test {
namespace {

// A thread's last work after its tasks, as OpenSSL gives back a thread's state: slow here, so
// that a pool that only counts its threads out returns before it is done.
struct Ending {
  std::atomic<int>* ended = nullptr;
  ~Ending() {
    if (ended == nullptr) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ++*ended;
  }
};

TEST(GrowingPool, AtShutdownEveryThreadHasEndedWithItsThreadLocals) {
  constexpr int kConnections = 4;
  std::atomic<int> ended{0};
  std::latch all_at_work(kConnections);
  {
    table::GrowingPool pool(16);
    for (int connection = 0; connection < kConnections; ++connection) {
      // Each waits for the others: none is free when the next comes.
      pool.enqueue([&] {
        thread_local Ending ending;
        ending.ended = &ended;
        all_at_work.arrive_and_wait();
      });
    }
    pool.shutdown();
    EXPECT_EQ(ended.load(), kConnections);
  }
}

}  // namespace
}  // namespace table_test
