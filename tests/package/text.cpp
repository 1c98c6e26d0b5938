/*
 * Text helpers on the standard streams; none reports an error, so a file that cannot be opened
 * reads as empty text.
 */
#include "text.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace package_test {

std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\n");
  if (first == std::string::npos) return "";
  // For "  ab " first is 2 and the last kept index 3, so 3 - 2 + 1 = 2 characters remain.
  return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
}

}  // namespace package_test
