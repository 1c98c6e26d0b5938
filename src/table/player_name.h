// A name sent with a record: what the game's name entry could have typed, in UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace table {

inline constexpr std::size_t kLongestName = 10;

// Why the name cannot go into the table, or nothing when it can.
std::optional<std::string> NameFault(std::string_view utf8);

}  // namespace table
