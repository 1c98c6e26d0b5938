// The game's files in memory, for the high-score fuzzer: linked in place of the real files
// service, whose functions it defines, so that each run loads and saves at the speed of the code
// itself, with no disk, lock or flush between runs.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace memory_files {

// Every file by its name.
std::map<std::string, std::vector<std::uint8_t>>& Files();
void Put(const std::string& name, std::vector<std::uint8_t> bytes);
// The contents of the file `name`, if there is one.
std::optional<std::vector<std::uint8_t>> Get(const std::string& name);

}  // namespace memory_files
