// A record file read whole and taken apart.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "record/game_record.h"

namespace record {

// The file's games, or why it cannot be read, with its name and the line at fault.
std::variant<std::vector<GameRecord>, std::string> ReadRecordFile(const std::string& file_name);

}  // namespace record
