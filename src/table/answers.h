// The table's answers as JSON and its entries as the interface names their fields.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "table/exchange.h"
#include "table/store.h"

namespace table {

Response Json(int status, const nlohmann::json& body);
Response Error(int status, const std::string& message);
// An answer that tells the client when to try again.
Response Later(int status, const std::string& message, int seconds);

nlohmann::json EntryJson(const Entry& entry);
nlohmann::json TableJson(const std::vector<Entry>& ranked, const std::vector<Entry>& practice);

// "2027-01-04T18:30:00Z"
std::string UtcTime(std::int64_t unix_seconds);

}  // namespace table
