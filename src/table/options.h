// The server's command line.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "table/http_front.h"
#include "table/record_check.h"

namespace table {

struct Options {
  FrontOptions front;
  std::string database = "sqlite:quintar-table.sqlite";
  std::string page_url;         // default: /play/ when the page is served
  std::size_t checks = 0;       // 0: one per core
  std::size_t check_queue = 0;  // 0: four times the checks
  CheckLimits limits;
  int rate = 30;
  int request_seconds = 10;  // a whole request must come within it
  std::string checker;       // empty: beside the binary
  bool help = false;
};

extern const char* const kUsage;

// The options, or what is wrong with the command line.
std::variant<Options, std::string> ParseOptions(const std::vector<std::string>& arguments);

}  // namespace table
