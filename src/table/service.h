// The table's handler: a request in, its answer out, on whatever store and checker it is given.
// The HTTP library's routes, the tests and the fuzzer all call Handle.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "table/answer_cache.h"
#include "table/check_slots.h"
#include "table/exchange.h"
#include "table/metrics.h"
#include "table/rate_limiter.h"
#include "table/record_check.h"
#include "table/store.h"

namespace table {

struct ServiceOptions {
  std::string page_url;  // the game's page, linked from the table's HTML; empty: none
  // Unix seconds now: the tokens' expiry and the entries' time.
  std::function<std::int64_t()> now;
};

class Service {
 public:
  Service(Store& store, const RecordChecker& checker, CheckSlots& slots, RateLimiter& limiter,
          Metrics& metrics, ServiceOptions options);

  Response Handle(const Request& request);

 private:
  Response Route(const Request& request, std::string& route);
  Response Seed();
  Response Submit(const Request& request);
  Response TableRows(const Request& request);
  Response RecordText(const std::string& id);
  Response Health();
  Response TablePage();
  // The answer kept under `key` while the table is unchanged, or one made anew.
  Response Kept(const std::string& content_type, const std::string& key,
                const std::function<std::string()>& make);
  std::string Key();

  Store& store_;
  const RecordChecker& checker_;
  CheckSlots& slots_;
  RateLimiter& limiter_;
  Metrics& metrics_;
  ServiceOptions options_;
  std::mutex key_mutex_;
  std::optional<std::string> key_;
  AnswerCache answers_;
};

}  // namespace table
