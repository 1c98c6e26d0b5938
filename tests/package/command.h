// A program run to its end with what it wrote caught: the tools that check the package, and the
// packaged game answering its command line.
#pragma once

#include <string>
#include <vector>

namespace package_test {

struct CommandResult {
  int exit_code = -1;  // -1 when a signal ended it
  std::string out;
  std::string err;
};

// Runs `argv` (the program looked up in PATH) with no input, in the test's environment; `env -i`
// and `env -C` in front give it a clean environment or another directory.
CommandResult RunToEnd(const std::vector<std::string>& argv);

}  // namespace package_test
