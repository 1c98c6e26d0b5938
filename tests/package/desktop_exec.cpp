/*
 * Looks up a key's raw value in an entry's text, and turns an Exec value into arguments in two
 * passes: string escapes are undone over the whole value first, and only the result is split and
 * unquoted.
 */
#include "desktop_exec.h"

#include <sstream>
#include <string_view>
#include <utility>

namespace package_test {
namespace {

// The escapes of every string value: \s \n \t \r \\.
std::string Unescaped(const std::string& value) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      text += value[i];
      continue;
    }
    switch (const char next = value[++i]) {
      case 's':
        text += ' ';
        break;
      case 'n':
        text += '\n';
        break;
      case 't':
        text += '\t';
        break;
      case 'r':
        text += '\r';
        break;
      case '\\':
        text += '\\';
        break;
      // An unknown escape keeps its backslash, so \" or \$ reaches the quoting pass intact.
      default:
        text += '\\';
        text += next;
    }
  }
  return text;
}

}  // namespace

std::optional<std::string> DesktopEntryValue(const std::string& entry, const std::string& key) {
  std::istringstream lines(entry);
  bool in_entry = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with('[')) {
      in_entry = line == "[Desktop Entry]";
    } else if (in_entry && line.starts_with(key + "=")) {
      return line.substr(key.size() + 1);
    }
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> ExecArguments(const std::string& value) {
  constexpr std::string_view kQuotedEscapes = "\"`$\\";
  const std::string text = Unescaped(value);
  std::vector<std::string> arguments;
  std::string argument;
  // Tracked apart from the text, so that "" yields an empty argument while a run of spaces yields
  // none.
  bool in_argument = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ') {
      if (in_argument) arguments.push_back(std::exchange(argument, {}));
      in_argument = false;
    } else if (c == '"') {
      in_argument = true;
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\' && i + 1 < text.size() &&
            kQuotedEscapes.find(text[i + 1]) != std::string_view::npos) {
          // The character after the backslash is appended without meeting the loop's test, so an
          // escaped quote does not end the argument. A quoted \\$ in the entry is \$ after the
          // first pass and $ here.
          ++i;
        }
        argument += text[i];
      }
      if (i == text.size()) return std::nullopt;  // no closing quote
    } else {
      in_argument = true;
      // Joins on to a quoted part beside it: a"b c"d is the one argument ab cd.
      argument += c;
    }
  }
  if (in_argument) arguments.push_back(argument);
  return arguments;
}

}  // namespace package_test
