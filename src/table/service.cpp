/*
 * Turns a request into an answer. Handle calls Route, which picks a method by path and verb; a
 * StoreError thrown on the way comes back to Handle, which makes it a 503 and counts the request
 * either way. A submitted record passes the name, size and rate tests and takes a check slot
 * before the checker runs; its games are then matched with the seed tokens sent and stored in one
 * call. The table's JSON and HTML go through Kept, which ties each answer to the store's change
 * count.
 */
#include "table/service.h"

#include <charconv>
#include <chrono>
#include <map>
#include <utility>

#include "table/answers.h"
#include "table/digest.h"
#include "table/player_name.h"
#include "table/seed_token.h"
#include "table/table_page.h"

namespace table {
namespace {

constexpr int kDefaultRows = 100;
constexpr int kMostRows = 1000;
constexpr const char* kJsonType = "application/json; charset=utf-8";
// What a client is told to wait when the checks or the database are busy.
constexpr int kRetrySeconds = 2;

std::optional<std::string> Parameter(const Request& request, const std::string& name) {
  const auto found = request.query.find(name);
  if (found == request.query.end()) return std::nullopt;
  return found->second;
}

bool IsRecordId(std::string_view id) {
  return id.size() == 64 && id.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

Response Text(int status, std::string content_type, std::string body) {
  Response response;
  response.status = status;
  response.content_type = std::move(content_type);
  response.body = std::move(body);
  return response;
}

}  // namespace

Service::Service(Store& store, const RecordChecker& checker, CheckSlots& slots,
                 RateLimiter& limiter, Metrics& metrics, ServiceOptions options)
    : store_(store),
      checker_(checker),
      slots_(slots),
      limiter_(limiter),
      metrics_(metrics),
      options_(std::move(options)) {}

Response Service::Handle(const Request& request) {
  // Route fills this in through its reference before it calls a handler, so a request whose
  // handler throws is still counted under its own route. Unknown paths stay "other", so made-up
  // addresses add no names to the metrics.
  std::string route = "other";
  Response response;
  try {
    response = Route(request, route);
  } catch (const StoreError& error) {
    metrics_.CountDatabaseError();
    response =
        Later(503, "the table's database is not answering; try again shortly", kRetrySeconds);
  }
  metrics_.CountRequest(route, response.status);
  return response;
}

Response Service::Route(const Request& request, std::string& route) {
  const std::string& path = request.path;
  const bool get = request.method == "GET" || request.method == "HEAD";
  constexpr std::string_view kRecords = "/api/records/";
  if (path == "/api/records") {
    route = "/api/records";
    if (request.method != "POST") return Error(405, "send a record with POST");
    return Submit(request);
  }
  std::string_view known;
  for (const std::string_view name : {"/", "/api/seed", "/api/table", "/healthz", "/metrics"}) {
    if (path == name) known = name;
  }
  // All record ids share one route name; otherwise each id asked for would be counted as a route
  // of its own.
  if (known.empty() && path.starts_with(kRecords)) known = "/api/records/ID";
  if (known.empty()) return Error(404, "there is nothing at this address");
  // Set ahead of the method test, so that a 405 is counted under the path it was sent to.
  route = known;
  if (!get) return Error(405, "only GET is answered here");
  if (known == "/api/seed") return Seed();
  if (known == "/api/table") return TableRows(request);
  if (known == "/healthz") return Health();
  if (known == "/metrics") {
    return Text(200, "text/plain; version=0.0.4; charset=utf-8",
                metrics_.Text(slots_.Waiting(), slots_.Running()));
  }
  if (known == "/") return TablePage();
  // A path that is just the prefix gives an empty id here, which RecordText answers with 404.
  return RecordText(path.substr(kRecords.size()));
}

std::string Service::Key() {
  const std::lock_guard lock(key_mutex_);
  // The lock is held through the store's read, so requests arriving together cause one read. If
  // SigningKey throws, key_ stays empty and the next call tries again.
  if (!key_) key_ = store_.SigningKey();
  return *key_;
}

Response Service::Seed() {
  const std::uint32_t seed = RandomNumber();
  return Json(200, {{"seed", seed}, {"token", IssueToken(Key(), seed, options_.now())}});
}

Response Service::Submit(const Request& request) {
  const auto name = Parameter(request, "name");
  if (!name) return Error(400, "the name is missing: send ?name=NAME");
  if (const auto fault = NameFault(*name)) return Error(400, *fault);
  if (request.body.size() > checker_.Limits().most_bytes) {
    return Error(413, "the record is larger than " + std::to_string(checker_.Limits().most_bytes) +
                          " bytes");
  }
  // Comes after the name and size tests, so a request they refuse never reaches the limiter.
  if (const int wait = limiter_.SecondsToWait(request.client); wait > 0) {
    return Later(429, "too many records from this address; try again later", wait);
  }

  // Declared outside the block so that the slot ends with the check and is not held during the
  // database work below.
  CheckResult result;
  {
    const CheckSlots::Slot slot(slots_);
    if (!slot.Taken()) {
      return Later(503, "the table is checking as many records as it can; try again shortly",
                   kRetrySeconds);
    }
    // Started once the slot is taken: the time counted is the check's alone, without the wait for
    // a slot.
    const auto started = std::chrono::steady_clock::now();
    result = checker_.Check(request.body);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    const auto* fault = std::get_if<CheckFault>(&result);
    metrics_.CountCheck(fault ? (fault->ours ? "failed" : "refused") : "matched", took.count());
  }
  if (const auto* fault = std::get_if<CheckFault>(&result)) {
    // A fault of the table's own may pass, so the client is told to retry; a fault in the record
    // gets a 422 that names the game and line.
    if (fault->ours) return Later(503, fault->reason, kRetrySeconds);
    return Json(422, {{"error", "the record was refused"},
                      {"game", fault->game},
                      {"line", fault->line},
                      {"reason", fault->reason}});
  }

  // Read once for the whole submission. CheckToken refuses a token with expires < now, and the
  // store forgets used tokens by the same comparison with this same time, so a token it forgets
  // here is one already refused here.
  const std::int64_t now = options_.now();
  // The tokens that came with it, each for the first game on its seed that may rank.
  std::multimap<std::uint32_t, SeedToken> tokens;
  const auto sent = request.query.equal_range("token");
  for (auto token = sent.first; token != sent.second; ++token) {
    // A token that fails is passed over without an error: the record is still stored, and a game
    // left without a token does not rank. The same token sent twice gives two items with one id,
    // of which the store lets one rank.
    if (auto checked = CheckToken(Key(), token->second, now)) {
      tokens.emplace(checked->seed, std::move(*checked));
    }
  }
  // The id is the hash of the body, so the same text sent again, even under another name, is the
  // same record to the store.
  Submission submission{Sha256Hex(request.body), request.body, *name, now, {}};
  const auto& games = std::get<std::vector<CheckedGame>>(result);
  for (std::size_t index = 0; index < games.size(); ++index) {
    const CheckedGame& game = games[index];
    NewEntry entry{static_cast<int>(index + 1),
                   game.score,
                   game.level,
                   game.pieces,
                   game.rows,
                   std::nullopt,
                   0};
    if (game.table_seeded) {
      // Each token serves one game and is then erased. With one token for seed 7 and games 1 and 3
      // both on seed 7, game 1 gets the token and game 3 is stored as practice.
      if (const auto token = tokens.find(game.seed); token != tokens.end()) {
        entry.token = token->second.id;
        entry.token_expires = token->second.expires;
        tokens.erase(token);
      }
    }
    submission.entries.push_back(std::move(entry));
  }
  const std::vector<Entry> stored = store_.Submit(submission);
  nlohmann::json entries = nlohmann::json::array();
  for (const Entry& entry : stored) {
    nlohmann::json item = EntryJson(entry);
    entries.push_back(std::move(item));
  }
  // A record sent again is answered with 201 too, with the entries stored the first time and their
  // ranks now.
  return Json(201, {{"entries", std::move(entries)}});
}

Response Service::TableRows(const Request& request) {
  int limit = kDefaultRows;
  if (const auto asked = Parameter(request, "limit")) {
    int value = 0;
    const auto [end, fault] = std::from_chars(asked->data(), asked->data() + asked->size(), value);
    // Refuses "", "12x", "0", "-5" and numbers too large for an int; a valid number above
    // kMostRows is lowered instead of refused.
    if (fault != std::errc{} || end != asked->data() + asked->size() || value < 1) {
      return Error(400, "the limit must be a number of rows from 1");
    }
    limit = std::min(value, kMostRows);
  }
  // The key holds the limit after it is lowered, so limit=5000 and limit=1000 share one kept
  // answer.
  return Kept(kJsonType, "table " + std::to_string(limit), [&] {
    return Json(200, TableJson(store_.Table(true, limit), store_.Table(false, limit))).body;
  });
}

Response Service::RecordText(const std::string& id) {
  // Tested before the store is asked, so a malformed id costs no database read.
  if (!IsRecordId(id)) return Error(404, "there is no record of that id");
  const auto text = store_.RecordText(id);
  if (!text) return Error(404, "there is no record of that id");
  return Text(200, "text/plain; charset=utf-8", *text);
}

Response Service::Health() {
  // Throws when the database does not answer, which Handle turns into a 503, so "ok" is sent only
  // after the database has answered.
  store_.Ping();
  return Text(200, "text/plain; charset=utf-8", "ok\n");
}

Response Service::TablePage() {
  return Kept("text/html; charset=utf-8", "page", [&] {
    return TablePageHtml(store_.Table(true, kDefaultRows), store_.Table(false, kDefaultRows),
                         options_.page_url);
  });
}

// The key must name whatever the answer depends on besides the table's rows, as the limit does in
// TableRows; two different answers under one key would be mixed up.
Response Service::Kept(const std::string& content_type, const std::string& key,
                       const std::function<std::string()>& make) {
  // Read before the rows: an answer is never of an older table than the count it is kept with.
  const std::int64_t changes = store_.Changes();
  AnswerCache::Answer answer = answers_.Find(key, changes);
  if (!answer) {
    answer = std::make_shared<const std::string>(make());
    answers_.Keep(key, changes, answer);
  }
  return Text(200, content_type, *answer);
}

}  // namespace table
