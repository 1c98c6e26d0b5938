#include "table/answer_cache.h"

namespace table {
namespace {

// The table's JSON at a few limits and its page: more than that is a client asking for every
// limit there is, whose answers are not worth the memory.
constexpr std::size_t kMostKept = 8;

}  // namespace

AnswerCache::Answer AnswerCache::Find(const std::string& key, std::int64_t changes) const {
  const std::lock_guard lock(mutex_);
  if (changes != changes_) return nullptr;
  const auto found = kept_.find(key);
  return found == kept_.end() ? nullptr : found->second;
}

void AnswerCache::Keep(const std::string& key, std::int64_t changes, Answer answer) {
  const std::lock_guard lock(mutex_);
  if (changes != changes_ || (kept_.size() >= kMostKept && !kept_.contains(key))) {
    kept_.clear();
    changes_ = changes;
  }
  kept_[key] = std::move(answer);
}

}  // namespace table
