// Text as the package's checks read it: whole files, lines of a program's output, values without
// the blanks around them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace package_test {

std::string FileText(const std::filesystem::path& file);

std::vector<std::string> Lines(const std::string& text);

// Without the spaces, tabs and line ends at either end.
std::string Trimmed(const std::string& text);

}  // namespace package_test
