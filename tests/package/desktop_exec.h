// The command line a menu runs for a desktop entry's Exec key: the value's escapes undone, then
// split into arguments at unquoted spaces, a quoted argument's \" \` \$ \\ undone, as the desktop
// entry rules have it. Field codes (%f and the like) are not expanded: the game's entry has none.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace package_test {

// The value of `key` in the [Desktop Entry] group of a desktop entry's text.
std::optional<std::string> DesktopEntryValue(const std::string& entry, const std::string& key);

// The arguments of an Exec value; nothing when its quoting is broken.
std::optional<std::vector<std::string>> ExecArguments(const std::string& value);

}  // namespace package_test
