// What an operator watches, in Prometheus's text format: requests by route and status, checks by
// result and their time, the checks' queue, the database's errors.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace table {

class Metrics {
 public:
  void CountRequest(const std::string& route, int status);
  // "ranked", "practice" (the record's games all matched) or "refused", with its seconds.
  void CountCheck(const std::string& result, double seconds);
  void CountDatabaseError() { ++database_errors_; }
  std::string Text(std::size_t queue_waiting, std::size_t checks_running) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, int>, std::uint64_t> requests_;
  std::map<std::string, std::uint64_t> checks_;
  // The check time's histogram: counts at or below each bound, in seconds.
  static constexpr double kBounds[] = {0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10};
  std::uint64_t buckets_[std::size(kBounds)] = {};
  std::uint64_t check_count_ = 0;
  double check_seconds_ = 0;
  std::atomic<std::uint64_t> database_errors_{0};
};

}  // namespace table
