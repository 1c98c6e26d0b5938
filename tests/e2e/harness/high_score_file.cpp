/*
 * Keeps ten-entry tables sorted from highest score to lowest, the order the insertion depends on.
 */
#include "high_score_file.h"

#include <algorithm>

namespace e2e {

Table LowTable() {
  Table table;
  for (std::int32_t score = 10; score >= 1; --score) {
    // Dots pad the name to ten characters: "Low 10" gets four, "Low 9" five.
    table.push_back(
        {"Low " + std::to_string(score) + std::string(10 - 4 - std::to_string(score).size(), '.'),
         score});
  }
  return table;
}

Table WithResult(Table table, const Entry& entry) {
  const auto place = std::find_if(table.begin(), table.end(),
                                  [&](const Entry& old) { return old.score < entry.score; });
  table.insert(place, entry);
  table.resize(10);
  return table;
}

}  // namespace e2e
