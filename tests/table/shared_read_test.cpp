// The count of the table's changes, read once for every request that waits at the same time.
#include "table/shared_read.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace table_test {
namespace {

TEST(SharedRead, NoCallerIsGivenWhatAReadBegunBeforeItFound) {
  std::atomic<std::int64_t> committed{0};  // the database's count
  std::atomic<int> reads{0};
  table::SharedRead shared([&] {
    ++reads;
    const std::int64_t found = committed.load();
    // A round trip to the database, long enough for the others to come meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return found;
  });
  constexpr int kThreads = 8;
  constexpr int kEach = 40;
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([&] {
      for (int call = 0; call < kEach; ++call) {
        // A record committed, then the table read: the read must show it.
        const std::int64_t seen = ++committed;
        EXPECT_GE(shared.Get(), seen);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_LT(reads.load(), kThreads * kEach);
}

TEST(SharedRead, AFailedReadFailsItsCallersAndTheNextIsMadeAnew) {
  bool failing = true;
  table::SharedRead shared([&]() -> std::int64_t {
    if (failing) throw std::runtime_error("the database is not answering");
    return 5;
  });
  EXPECT_THROW(shared.Get(), std::runtime_error);
  failing = false;
  EXPECT_EQ(shared.Get(), 5);
}

}  // namespace
}  // namespace table_test
