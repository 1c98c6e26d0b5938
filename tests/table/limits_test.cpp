// What the server keeps in its own memory: the rate limit's buckets and the answers it keeps.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "table/answer_cache.h"
#include "table/rate_limiter.h"

namespace table_test {
namespace {

using std::chrono::seconds;

TEST(RateLimiter, AnAddressHasAMinutesWorthAtOnceThenOneAsEachFillsAgain) {
  table::RateLimiter limiter(6);  // one every ten seconds
  const auto start = table::RateLimiter::Clock::now();
  for (int sent = 0; sent < 6; ++sent) EXPECT_EQ(limiter.SecondsToWait("a", start), 0) << sent;
  EXPECT_EQ(limiter.SecondsToWait("a", start), 10);
  EXPECT_EQ(limiter.SecondsToWait("a", start + seconds(4)), 6);
  EXPECT_EQ(limiter.SecondsToWait("a", start + seconds(10)), 0);
  EXPECT_EQ(limiter.SecondsToWait("a", start + seconds(10)), 10);
  // Another address has its own bucket, and a long pause fills one no further than full.
  EXPECT_EQ(limiter.SecondsToWait("b", start), 0);
  for (int sent = 0; sent < 6; ++sent) {
    EXPECT_EQ(limiter.SecondsToWait("a", start + seconds(3600)), 0) << sent;
  }
  EXPECT_GT(limiter.SecondsToWait("a", start + seconds(3600)), 0);
}

TEST(RateLimiter, ZeroAMinuteIsNoLimit) {
  table::RateLimiter limiter(0);
  for (int sent = 0; sent < 1000; ++sent) ASSERT_EQ(limiter.SecondsToWait("a"), 0);
}

std::shared_ptr<const std::string> Made(const char* text) {
  return std::make_shared<const std::string>(text);
}

TEST(AnswerCache, AnAnswerServesItsOwnCountOfChangesOnly) {
  table::AnswerCache cache;
  EXPECT_FALSE(cache.Find("table", 0));
  cache.Keep("table", 3, Made("at three"));
  cache.Keep("page", 3, Made("page at three"));
  EXPECT_EQ(*cache.Find("table", 3), "at three");
  EXPECT_EQ(*cache.Find("page", 3), "page at three");
  EXPECT_FALSE(cache.Find("table", 4));
  EXPECT_FALSE(cache.Find("other", 3));

  // A record committed: what was kept is of the table before it.
  cache.Keep("table", 4, Made("at four"));
  EXPECT_EQ(*cache.Find("table", 4), "at four");
  EXPECT_FALSE(cache.Find("page", 4));
  EXPECT_FALSE(cache.Find("page", 3));
  // A read that began before it and ends after: its answer is kept for its own count alone.
  cache.Keep("page", 3, Made("page at three"));
  EXPECT_FALSE(cache.Find("table", 4));
  EXPECT_EQ(*cache.Find("page", 3), "page at three");
}

TEST(AnswerCache, AClientAskingForEveryLimitDoesNotFillTheMemory) {
  table::AnswerCache cache;
  for (int limit = 1; limit <= 1000; ++limit) {
    cache.Keep("table " + std::to_string(limit), 7, Made("rows"));
  }
  int kept = 0;
  for (int limit = 1; limit <= 1000; ++limit) {
    if (cache.Find("table " + std::to_string(limit), 7)) ++kept;
  }
  EXPECT_GE(kept, 1);
  EXPECT_LE(kept, 8);
  EXPECT_TRUE(cache.Find("table 1000", 7));
}

}  // namespace
}  // namespace table_test
