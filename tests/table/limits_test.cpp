// What the server keeps in its own memory: the rate limit's buckets and the answers it keeps.
#include <gtest/gtest.h>

#include <chrono>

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

TEST(AnswerCache, AnAnswerIsKeptForItsLifeAndClearedByAStore) {
  table::AnswerCache cache(std::chrono::milliseconds(1000));
  const auto start = table::AnswerCache::Clock::now();
  cache.Keep("table", "answer", cache.Generation(), start);
  EXPECT_EQ(cache.Find("table", start + std::chrono::milliseconds(999)), "answer");
  EXPECT_FALSE(cache.Find("table", start + std::chrono::milliseconds(1000)));
  EXPECT_FALSE(cache.Find("page", start));

  cache.Keep("table", "answer", cache.Generation(), start);
  cache.Clear();
  EXPECT_FALSE(cache.Find("table", start));
}

TEST(AnswerCache, AnAnswerMadeWhileAStoreWentOnIsNotKept) {
  table::AnswerCache cache(std::chrono::milliseconds(1000));
  const std::uint64_t before = cache.Generation();
  cache.Clear();  // a submission stored while the answer was being made
  cache.Keep("table", "stale", before);
  EXPECT_FALSE(cache.Find("table"));
}

}  // namespace
}  // namespace table_test
