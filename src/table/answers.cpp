/*
 * Builds the JSON responses and writes table entries out under the field names clients see. Error
 * and Later both go through Json, so bodies are written out in one way; TableJson likewise leaves
 * each row to EntryJson.
 */
#include "table/answers.h"

#include <ctime>

namespace table {

Response Json(int status, const nlohmann::json& body) {
  Response response;
  response.status = status;
  // Every text in it was checked as UTF-8 on the way in; a stray byte would still not break it.
  response.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return response;
}

Response Error(int status, const std::string& message) {
  return Json(status, {{"error", message}});
}

Response Later(int status, const std::string& message, int seconds) {
  Response response = Error(status, message);
  response.headers.emplace_back("Retry-After", std::to_string(seconds));
  return response;
}

std::string UtcTime(std::int64_t unix_seconds) {
  const auto time = static_cast<std::time_t>(unix_seconds);
  std::tm parts{};
  // Fills the local struct, where plain gmtime would share one static result between threads.
  gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

nlohmann::json EntryJson(const Entry& entry) {
  // An entry without a rank keeps the key, with null as its value.
  return {{"rank", entry.rank ? nlohmann::json(*entry.rank) : nlohmann::json(nullptr)},
          {"name", entry.name},
          {"score", entry.score},
          {"level", entry.level},
          {"pieces", entry.pieces},
          {"rows", entry.rows},
          {"time", UtcTime(entry.time)},
          {"id", entry.record_id},
          {"game", entry.game},
          {"ranked", entry.ranked}};
}

nlohmann::json TableJson(const std::vector<Entry>& ranked, const std::vector<Entry>& practice) {
  // Both arrays exist from the start, so a list without entries goes out as [] and its key is not
  // missing.
  nlohmann::json body = {{"ranked", nlohmann::json::array()},
                         {"practice", nlohmann::json::array()}};
  for (const Entry& entry : ranked) body["ranked"].push_back(EntryJson(entry));
  for (const Entry& entry : practice) body["practice"].push_back(EntryJson(entry));
  return body;
}

}  // namespace table
