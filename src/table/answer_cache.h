// The table's answers to its reads, each kept with the count of the table's changes it was made
// at (Store::Changes). The count is read from the database at every read, and a read that finds
// it unchanged is answered with what was made for it, without the rows being read and written out
// again: a submission stored by any server on the same database shows at the next read.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace table {

class AnswerCache {
 public:
  using Answer = std::shared_ptr<const std::string>;

  // The answer kept under `key` for this count of changes, or none.
  Answer Find(const std::string& key, std::int64_t changes) const;
  // Kept for `changes`: an answer made at another count drops all those kept, as they are of
  // a table that is no more (or, when its count is older, the one just made is of no more use
  // than theirs). So few kinds of answer are asked for that past a handful all are dropped.
  void Keep(const std::string& key, std::int64_t changes, Answer answer);

 private:
  mutable std::mutex mutex_;
  std::int64_t changes_ = -1;
  std::map<std::string, Answer> kept_;
};

}  // namespace table
