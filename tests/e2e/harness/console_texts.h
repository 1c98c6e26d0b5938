// The summary with the closing lines as the player reads them.
#pragma once

#include <string>
#include <string_view>

#include "high_score_file.h"

namespace e2e {

// The summary, the closing lines and the line end after the closing prompt.
std::string Summary(int games, long last_score, const Table& table,
                    std::string_view contact = QUINTAR_CONTACT);

}  // namespace e2e
