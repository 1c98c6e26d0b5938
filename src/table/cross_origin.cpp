/*
 * Decides which pages of other origins may read the table's answers, and answers their preflights.
 * Fault checks the form of an origin's text, and the constructor keeps the list in lower case for
 * Allowed to compare against. Headers and Preflight both rest on Allowed and on the path lying
 * under /api/; Preflight leaves the origin headers to Headers, so a caller needs both for a
 * complete answer.
 */
#include "table/cross_origin.h"

#include <algorithm>
#include <cctype>

#include "table/answers.h"

namespace table {
namespace {

constexpr std::string_view kRecords = "/api/records";
// How long a browser may keep a preflight's answer (Chromium keeps one two hours at most).
constexpr const char* kPreflightSeconds = "7200";

// The closing slash counts: "/api/records" is open, "/api" and "/apiary" are not.
bool Open(std::string_view path) {
  return path.starts_with("/api/");
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char above 127 may hold.
  for (char& letter : lower)
    letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  return lower;
}

}  // namespace

CrossOrigin::CrossOrigin(std::vector<std::string> origins) : origins_(std::move(origins)) {
  for (std::string& origin : origins_) origin = Lower(origin);
}

std::optional<std::string> CrossOrigin::Fault(std::string_view text) {
  if (text == "*") return std::nullopt;
  const std::string why =
      "an origin is http:// or https://, a host and perhaps a port, no path "
      "(https://game.example.org), not " +
      std::string(text);
  const std::string lower = Lower(text);
  std::string_view rest = lower;
  if (rest.starts_with("https://")) {
    rest.remove_prefix(8);
  } else if (rest.starts_with("http://")) {
    rest.remove_prefix(7);
  } else {
    return why;
  }
  std::string_view host = rest;
  std::string_view port;
  // An IPv6 host has colons of its own, so its brackets are found before any port: "[::1]:8000"
  // gives host "[::1]" and port "8000".
  if (rest.starts_with('[')) {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos || close == 1) return why;
    if (rest.substr(1, close - 1).find_first_not_of("0123456789abcdef:.") !=
        std::string_view::npos) {
      return why;
    }
    host = rest.substr(0, close + 1);
    if (close + 1 < rest.size()) {
      if (rest[close + 1] != ':') return why;
      port = rest.substr(close + 2);
      if (port.empty()) return why;
    }
  } else {
    const std::size_t colon = rest.find(':');
    // Without a colon the count is npos, and the host is all that is left. A path is refused by
    // the characters allowed: "game.example.org/" fails on its slash.
    host = rest.substr(0, colon);
    if (colon != std::string_view::npos) {
      port = rest.substr(colon + 1);
      if (port.empty()) return why;
    }
    if (host.empty() || host.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789.-") !=
                            std::string_view::npos) {
      return why;
    }
  }
  // An empty port gets here only when no colon was given, and passes.
  if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos) {
    return why;
  }
  return std::nullopt;
}

bool CrossOrigin::Allowed(std::string_view origin) const {
  const std::string lower = Lower(origin);
  return std::any_of(origins_.begin(), origins_.end(), [&](const std::string& allowed) {
    return allowed == "*" || allowed == lower;
  });
}

std::vector<std::pair<std::string, std::string>> CrossOrigin::Headers(
    std::string_view path, std::string_view origin) const {
  std::vector<std::pair<std::string, std::string>> headers;
  if (origins_.empty() || !Open(path)) return headers;
  // The answer differs by the page that asks: a cache between keeps one for each.
  headers.emplace_back("Vary", "Origin");
  if (origin.empty() || !Allowed(origin)) return headers;
  // The origin goes back as the request spelled it, not lowered, and also when "*" let it in.
  headers.emplace_back("Access-Control-Allow-Origin", std::string(origin));
  // The page tells a player how long to wait when the table is busy.
  headers.emplace_back("Access-Control-Expose-Headers", "Retry-After");
  return headers;
}

std::optional<Response> CrossOrigin::Preflight(std::string_view path, std::string_view origin,
                                               std::string_view asked_method) const {
  if (origin.empty() || asked_method.empty()) return std::nullopt;
  const bool records = path == kRecords;
  const bool method_open =
      records ? asked_method == "POST" : asked_method == "GET" || asked_method == "HEAD";
  if (!Open(path) || !Allowed(origin) || !method_open) {
    return Error(403, "the table does not answer this page's origin with this method here");
  }
  Response answer;
  answer.status = 204;
  // With no content type, the HTTP front sets no body on the 204.
  answer.content_type.clear();
  answer.headers = {{"Access-Control-Allow-Methods", records ? "POST" : "GET, HEAD"},
                    {"Access-Control-Allow-Headers", "Content-Type"},
                    {"Access-Control-Max-Age", kPreflightSeconds}};
  return answer;
}

}  // namespace table
