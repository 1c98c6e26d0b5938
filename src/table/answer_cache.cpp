#include "table/answer_cache.h"

namespace table {

std::optional<std::string> AnswerCache::Find(const std::string& key, Clock::time_point now) {
  const std::lock_guard lock(mutex_);
  const auto found = kept_.find(key);
  if (found == kept_.end() || found->second.until <= now) return std::nullopt;
  return found->second.answer;
}

std::uint64_t AnswerCache::Generation() {
  const std::lock_guard lock(mutex_);
  return generation_;
}

void AnswerCache::Keep(const std::string& key, std::string answer, std::uint64_t generation,
                       Clock::time_point now) {
  if (life_.count() <= 0) return;
  const std::lock_guard lock(mutex_);
  if (generation != generation_) return;
  kept_[key] = {std::move(answer), now + life_};
}

void AnswerCache::Clear() {
  const std::lock_guard lock(mutex_);
  ++generation_;
  kept_.clear();
}

}  // namespace table
