/*
 * Limits each client with a bucket of tokens, of which an accepted submission takes one. No timer
 * fills the buckets: SecondsToWait adds what the time since the client's last call has earned,
 * then spends a token or works out the wait. One mutex guards the map and the time of its last
 * sweep.
 */
#include "table/rate_limiter.h"

#include <algorithm>
#include <cmath>

namespace table {

RateLimiter::RateLimiter(int per_minute) : per_minute_(per_minute) {}

int RateLimiter::SecondsToWait(const std::string& client, Clock::time_point now) {
  if (per_minute_ <= 0) return 0;
  const double most = per_minute_;
  const double per_second = most / 60.0;
  const std::lock_guard lock(mutex_);
  // Full buckets say nothing: dropped once a minute, so that the map holds only the addresses
  // heard from lately.
  if (now - swept_ > std::chrono::minutes(1)) {
    // A bucket that would be full by now acts just like the fresh one its client would get, so
    // dropping it changes no answer.
    std::erase_if(buckets_, [&](const auto& item) {
      return item.second.tokens +
                 per_second * std::chrono::duration<double>(now - item.second.filled).count() >=
             most;
    });
    swept_ = now;
  }
  // A new client starts with a full bucket: at 30 a minute it may send 30 at once, then one every
  // two seconds.
  auto [found, fresh] = buckets_.try_emplace(client, Bucket{most, now});
  Bucket& bucket = found->second;
  const double elapsed = std::chrono::duration<double>(now - bucket.filled).count();
  bucket.tokens = std::min(most, bucket.tokens + elapsed * per_second);
  bucket.filled = now;
  if (bucket.tokens >= 1) {
    bucket.tokens -= 1;
    return 0;
  }
  // A refused call takes no token. At 30 a minute half a token comes each second, so with 0.25
  // left the wait is 0.75 / 0.5 = 1.5 s, rounded up to 2.
  return static_cast<int>(std::ceil((1 - bucket.tokens) / per_second));
}

}  // namespace table
