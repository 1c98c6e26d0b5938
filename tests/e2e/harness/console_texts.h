// The summary with the closing lines as the player reads them, and the last score it names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "high_score_file.h"

namespace e2e {

// The summary, the closing lines and the line end after the closing prompt.
std::string Summary(int games, long last_score, const Table& table,
                    std::string_view contact = QUINTAR_CONTACT);

// The score that the summary in `text` names as the last one.
std::optional<long> LastScore(const std::string& text);

}  // namespace e2e
