// The world table's handler on any request, against SQLite in memory and the real checker: every
// answer is a client's error or a success, never the server's failure, and every JSON answer
// parses. The input is the request's method, path, query and body, parted by line feeds.
#include <httplib.h>

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "table/service.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

std::string_view NextPart(std::string_view& input) {
  const std::size_t end = input.find('\n');
  const std::string_view part = input.substr(0, end);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return part;
}

struct Table {
  std::unique_ptr<table::Store> store = table::OpenStore("sqlite::memory:");
  table::RecordChecker checker{QUINTAR_TABLE_CHECKER, {}};
  table::CheckSlots slots{4, 16};
  table::RateLimiter limiter{0};
  table::Metrics metrics;
  table::Service service{*store,  checker, slots,
                         limiter, metrics, {"/play/", [] { return std::int64_t{1'800'000'000}; }}};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Table table;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  table::Request request;
  request.method = NextPart(input);
  request.path = NextPart(input);
  // The query as the HTTP library decodes it for the server.
  httplib::Params params;
  httplib::detail::parse_query_text(std::string(NextPart(input)), params);
  for (const auto& [name, value] : params) request.query.emplace(name, value);
  request.body = input;
  request.client = "127.0.0.1";

  const table::Response response = table.service.Handle(request);
  Check(response.status >= 200 && response.status < 500);
  if (response.content_type.starts_with("application/json")) {
    Check(nlohmann::json::accept(response.body));
  }
  return 0;
}
