// The table's answers to its reads, kept for a moment: a table read a thousand times a second
// is made from the database once. A submission this server stores clears it at once; one stored
// by another server on the same database shows within the moment.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace table {

class AnswerCache {
 public:
  using Clock = std::chrono::steady_clock;
  explicit AnswerCache(std::chrono::milliseconds life) : life_(life) {}

  std::optional<std::string> Find(const std::string& key, Clock::time_point now = Clock::now());
  // Taken before an answer is made from the database: an answer made while a submission was
  // stored is not kept, as it may not show it.
  std::uint64_t Generation();
  void Keep(const std::string& key, std::string answer, std::uint64_t generation,
            Clock::time_point now = Clock::now());
  void Clear();

 private:
  struct Kept {
    std::string answer;
    Clock::time_point until;
  };
  std::chrono::milliseconds life_;
  std::mutex mutex_;
  std::map<std::string, Kept> kept_;
  std::uint64_t generation_ = 0;
};

}  // namespace table
