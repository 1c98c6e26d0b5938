// A request as the table's handler sees it and the answer it gives: plain data, so that the
// handler is the same function behind the HTTP library, in the tests and under the fuzzer.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace table {

struct Request {
  std::string method;                             // "GET", "POST", ...
  std::string path;                               // without the query
  std::multimap<std::string, std::string> query;  // decoded
  std::string body;
  std::string client;  // the client's address, for the rate limit
};

struct Response {
  int status = 200;
  std::string content_type = "application/json; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

}  // namespace table
