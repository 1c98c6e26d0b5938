// The record reader on any bytes: it either takes the text apart into games that write back to a
// text it reads as the same games, or refuses it with a reason and a line the text has.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "record/record_text.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read = record::Read(text);
  if (const auto* error = std::get_if<record::ReadError>(&read)) {
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    Check(!error->reason.empty());
    Check(error->line <= lines);
    Check(error->line != 0 || text.empty());
    return 0;
  }
  const auto& games = std::get<std::vector<record::GameRecord>>(read);
  Check(!games.empty());
  const std::string written = record::Write(games);
  const auto again = record::Read(written);
  const auto* games_again = std::get_if<std::vector<record::GameRecord>>(&again);
  Check(games_again != nullptr && *games_again == games);
  return 0;
}
