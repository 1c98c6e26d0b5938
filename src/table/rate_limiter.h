// Submissions a minute from one client address: a bucket per address that fills again at the
// rate and holds at most a minute's worth. The one state a server keeps of its own; each server
// behind a proxy counts its own share.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace table {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  // 0 a minute: no limit.
  explicit RateLimiter(int per_minute);
  // 0 when the submission may go on, else the seconds until it may.
  int SecondsToWait(const std::string& client, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens = 0;
    Clock::time_point filled;
  };
  int per_minute_;
  std::mutex mutex_;
  std::map<std::string, Bucket> buckets_;
  Clock::time_point swept_;
};

}  // namespace table
