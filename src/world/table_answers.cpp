/*
 * Turns a table's HTTP reply into sentences for the player. DescribeAnswer parses the body once,
 * then chooses by status: one line for each entry of a 201, the refusal for a 422, a request to
 * wait for a 429 or 503, and a general line for whatever is left. The small readers Text and
 * Number give an empty string or 0 for a field that is absent or of the wrong type, so the
 * sentence builders need no checks of their own for those fields.
 */
#include "world/table_answers.h"

#include <nlohmann/json.hpp>

namespace world {
namespace {

using nlohmann::json;

constexpr std::string_view kLead = "World table: ";

std::string Text(const json& answer, const char* key) {
  const auto found = answer.find(key);
  if (found == answer.end() || !found->is_string()) return {};
  return found->get<std::string>();
}

// A number with a fraction or one in quotes also gives 0, which the callers treat as "not given":
// games and lines count from 1.
long long Number(const json& answer, const char* key) {
  const auto found = answer.find(key);
  if (found == answer.end() || !found->is_number_integer()) return 0;
  return found->get<long long>();
}

// The player's number for game `in_body` (from 1) of what was sent.
std::string GameName(long long in_body, const std::vector<std::size_t>& games) {
  // With `games` holding 3 and 5, an `in_body` of 2 gives "game 5". Testing for at least 1 first
  // keeps the cast to an unsigned type from turning a negative number into a huge index.
  if (in_body >= 1 && static_cast<std::size_t>(in_body) <= games.size()) {
    return "game " + std::to_string(games[static_cast<std::size_t>(in_body) - 1]);
  }
  // 0: the fault is the whole file's.
  return games.size() == 1 ? "game " + std::to_string(games.front()) : "the record";
}

std::string Entry(const json& entry, const std::vector<std::size_t>& games) {
  std::string line = std::string(kLead) + GameName(Number(entry, "game"), games) + ", score " +
                     std::to_string(Number(entry, "score")) + ": ";
  const auto rank = entry.find("rank");
  const auto ranked = entry.find("ranked");
  // A rank is told only when "ranked" is the JSON value true and "rank" is an integer; any other
  // mix gets the practice line.
  if (ranked != entry.end() && ranked->is_boolean() && ranked->get<bool>() && rank != entry.end() &&
      rank->is_number_integer()) {
    return line + "rank " + std::to_string(rank->get<long long>()) + ".";
  }
  return line + "listed as practice, unranked: it was not played on a seed the table dealt for it.";
}

std::string Refusal(const json& answer, const std::vector<std::size_t>& games) {
  const std::string error = Text(answer, "error");
  const std::string reason = Text(answer, "reason");
  const long long line = Number(answer, "line");
  std::string why = reason.empty() ? error : reason;
  if (line > 0) why = "line " + std::to_string(line) + ": " + why;
  return std::string(kLead) + GameName(Number(answer, "game"), games) + " was refused: " + why;
}

}  // namespace

bool Taken(const Reply& reply) {
  return reply.status == 201;
}

std::vector<std::string> DescribeAnswer(const Reply& reply, const std::vector<std::size_t>& games) {
  // The false argument turns exceptions off: a body that is not JSON gives a discarded value, for
  // which is_object() is false, so such a reply reaches the branches that need only the status.
  const json answer = json::parse(reply.body, nullptr, false);
  const std::string error = answer.is_object() ? Text(answer, "error") : std::string();
  // `answer` is const, and operator[] on a const json must not be given a missing key, so
  // contains() has to come first.
  if (reply.status == 201 && answer.is_object() && answer.contains("entries") &&
      answer["entries"].is_array()) {
    std::vector<std::string> lines;
    for (const json& entry : answer["entries"]) {
      if (entry.is_object()) lines.push_back(Entry(entry, games));
    }
    return lines;
  }
  if (reply.status == 422 && answer.is_object()) return {Refusal(answer, games)};
  if (reply.status == 429 || reply.status == 503) {
    std::string line = std::string(kLead) + "too busy to take the games now";
    if (reply.retry_after) line += "; try again in " + std::to_string(*reply.retry_after) + " s";
    return {line + "."};
  }
  std::string line =
      std::string(kLead) + "the games were not taken (it answered " + std::to_string(reply.status);
  if (!error.empty()) line += ": " + error;
  return {line + ")."};
}

}  // namespace world
