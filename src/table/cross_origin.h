// Pages of other origins that may use the table: a page built with the table's address and
// served from another host or port. A browser lets such a page read an answer only when the
// answer names the page's origin, and asks first (a preflight, OPTIONS) before a request that
// is not a plain one. Only the interface under /api/ is open to them; with no origin named, the
// table answers its own origin alone, as a browser does by itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "table/exchange.h"

namespace table {

class CrossOrigin {
 public:
  // "*" names every origin.
  explicit CrossOrigin(std::vector<std::string> origins = {});

  // Why `text` is no origin a browser sends ("https://game.example.org", "http://127.0.0.1:8000":
  // scheme, host and port, no path), or nothing when it is one, or "*".
  static std::optional<std::string> Fault(std::string_view text);

  // The headers for any answer, a preflight's too, to a request for `path` from a page of
  // `origin` (empty when the request named none).
  std::vector<std::pair<std::string, std::string>> Headers(std::string_view path,
                                                           std::string_view origin) const;

  // The answer to a preflight for `asked_method` on `path` (Headers not among its own), or
  // nothing when the request is no preflight (no origin or no method asked): the table answers
  // it as any other.
  std::optional<Response> Preflight(std::string_view path, std::string_view origin,
                                    std::string_view asked_method) const;

 private:
  bool Allowed(std::string_view origin) const;
  std::vector<std::string> origins_;
};

}  // namespace table
