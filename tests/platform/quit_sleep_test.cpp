/*
 * Checks that quit::SleepUntil returns false once its deadline passes and true when a quit request
 * ends it, whether made before or during the sleep.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "fixture.h"
#include "platform/quit.h"

namespace {

using Clock = std::chrono::steady_clock;

class QuitSleepTest : public FreshGame {};

TEST_F(QuitSleepTest, SleepsToTheDeadlineWhenNobodyQuits) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(5);
  EXPECT_FALSE(quit::SleepUntil(deadline));
  // Only a lower bound, as the system may wake a thread late.
  EXPECT_GE(Clock::now(), deadline);
}

TEST_F(QuitSleepTest, APassedDeadlineReturnsAtOnce) {
  EXPECT_FALSE(quit::SleepUntil(Clock::now() - std::chrono::seconds(1)));
}

// A deadline an hour away: only the request can end these sleeps.
TEST_F(QuitSleepTest, ARequestFromAnotherThreadWakesTheSleep) {
  std::thread closer([] {
    // Gives the main thread time to fall asleep first, though either order passes.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    quit::Request();
  });
  EXPECT_TRUE(quit::SleepUntil(Clock::now() + std::chrono::hours(1)));
  closer.join();
}

TEST_F(QuitSleepTest, AStandingRequestEndsTheSleepBeforeItBegins) {
  quit::Request();
  EXPECT_TRUE(quit::SleepUntil(Clock::now() + std::chrono::hours(1)));
}

}  // namespace
