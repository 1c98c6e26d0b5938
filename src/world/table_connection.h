// The HTTP requests the desktop game makes of a world table, and nothing else: the game opens a
// connection only when the player named a table.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace world {

struct Reply {
  long status = 0;
  std::string body;
  std::optional<long> retry_after;  // seconds, when the table said when to try again
};

// A table that was not reached: the reason, as the connection library tells it.
struct NotReached {
  std::string reason;
};

using Result = std::variant<Reply, NotReached>;

// `address` is the table's address as the player gave it (any final slash is dropped) and `path`
// starts with a slash. A table that does not answer within `seconds` was not reached.
Result Get(std::string_view address, std::string_view path, long seconds);
Result Post(std::string_view address, std::string_view path, std::string_view body, long seconds);

// `text` made safe for a query parameter's value.
std::string QueryValue(std::string_view text);

}  // namespace world
