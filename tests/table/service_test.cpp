// The table's handler on SQLite in memory with the real checker: what a client sends and what it
// is answered.
#include "table/service.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "scratch_files.h"
#include "table_records.h"

namespace table_test {
namespace {

using nlohmann::json;
using table::Request;
using table::Response;

// Calls the service's Handle directly with hand-built requests and judges the status, body and
// headers it returns. The usual path is a GET for a seed and its token, a record built on that
// seed, a POST of the record with a name, and a read of the table to see where the game landed.
// Recorded games come from the golden folder instead and are sent without a token. The fixture's
// store, checker, limiter, metrics and clock are built anew for each test, so nothing stored or
// counted carries over.
std::string Golden(const std::string& name) {
  std::ifstream file(std::string(QUINTAR_GOLDEN_DIR) + "/" + name);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The members are built in the order declared, and service_ stands last because its initializer
// uses the others. Move it up and it would be handed members not yet constructed.
class ServiceTest : public ::testing::Test {
 protected:
  Response Get(const std::string& path, std::multimap<std::string, std::string> query = {}) {
    return service_.Handle({"GET", path, std::move(query), "", "127.0.0.1"});
  }
  // The query has no default here, so a test can leave out the name or the token and see how that
  // is answered.
  Response Post(const std::string& record, std::multimap<std::string, std::string> query,
                const std::string& client = "127.0.0.1") {
    return service_.Handle({"POST", "/api/records", std::move(query), record, client});
  }
  Response Send(const std::string& record, const std::string& name = "Anna") {
    return Post(record, {{"name", name}});
  }
  // A seed handed out by the table, and the record of a game played on it.
  std::pair<std::string, std::string> TableGame(std::int64_t ignored_key_at = 0) {
    // The seed and the token come from one answer and are returned together, since a game ranks
    // only with the token of its own seed.
    const json seed = json::parse(Get("/api/seed").body);
    RecordOptions options;
    options.seed = seed["seed"].get<std::uint32_t>();
    options.ignored_key_at = static_cast<std::uint64_t>(ignored_key_at);
    return {KeylessRecord(options), seed["token"].get<std::string>()};
  }

  // Seconds since 1970 in UTC: 1,800,000,000 is 2027-01-15T08:00:00Z, the time the first test
  // expects in the table. The service reads it through the lambda below, so a test that adds to
  // now_ moves the service's clock as well.
  std::int64_t now_ = 1'800'000'000;
  std::unique_ptr<table::Store> store_ = table::OpenStore("sqlite::memory:");
  table::RecordChecker checker_{QUINTAR_TABLE_CHECKER, {}};
  table::CheckSlots slots_{2, 2};
  // With 0 the fixture's own posts must not be held back: the test of names sends eleven from one
  // address and expects no 429. The limit has a test with a limiter of its own.
  table::RateLimiter limiter_{0};
  table::Metrics metrics_;
  table::Service service_{*store_,  checker_, slots_,
                          limiter_, metrics_, {"/play/", [this] { return now_; }}};
};

TEST_F(ServiceTest, AGameOnATableSeedWithItsTokenRanks) {
  const auto [record, token] = TableGame();
  // Read before: the table's answer kept since shows the entry at once.
  EXPECT_TRUE(json::parse(Get("/api/table").body)["ranked"].empty());
  const Response response = Post(record, {{"name", "Anna"}, {"token", token}});
  ASSERT_EQ(response.status, 201) << response.body;
  const json entry = json::parse(response.body)["entries"].at(0);
  EXPECT_EQ(entry["rank"], 1);
  EXPECT_EQ(entry["ranked"], true);
  EXPECT_EQ(entry["game"], 1);
  EXPECT_EQ(entry["level"], 5);
  EXPECT_EQ(entry["id"].get<std::string>().size(), 64u);

  // Read again after the POST: an answer kept from the first read would still show an empty table
  // here.
  const json table = json::parse(Get("/api/table").body);
  ASSERT_EQ(table["ranked"].size(), 1u);
  EXPECT_EQ(table["ranked"][0]["name"], "Anna");
  EXPECT_EQ(table["ranked"][0]["time"], "2027-01-15T08:00:00Z");
  EXPECT_TRUE(table["practice"].empty());
  const Response text = Get("/api/records/" + entry["id"].get<std::string>());
  EXPECT_EQ(text.status, 200);
  // The record comes back byte for byte as it was sent, not written anew from what the checker
  // read.
  EXPECT_EQ(text.body, record);
  EXPECT_EQ(text.content_type, "text/plain; charset=utf-8");
}

// Every way a game falls short of ranking: each is still a proven game, kept as practice.
TEST_F(ServiceTest, AGameThatFallsShortOfRankingIsPractice) {
  const auto [record, token] = TableGame();
  // A second seed with its own matching token, so the last case differs from a ranking game only
  // in table_seeded.
  const json seed = json::parse(Get("/api/seed").body);
  RecordOptions later_draw;
  later_draw.seed = seed["seed"].get<std::uint32_t>();
  later_draw.table_seeded = false;
  struct Case {
    const char* name;
    std::string record;
    std::multimap<std::string, std::string> query;
  };
  // Changes the last character and keeps the length: a token ending in "a" then ends in "0", and
  // one ending in "0" ends in "1". Without the second choice a token that already ended in "0"
  // would stay genuine.
  const std::string forged_token =
      token.substr(0, token.size() - 1) + (token.back() == '0' ? "1" : "0");
  const Case cases[] = {
      {"no token", record, {{"name", "A"}}},
      {"a forged token", TableGame(5).first, {{"name", "A"}, {"token", forged_token}}},
      {"a token of another seed", TableGame(6).first, {{"name", "A"}, {"token", token}}},
      {"a game from a later draw of the seed",
       KeylessRecord(later_draw),
       {{"name", "A"}, {"token", seed["token"]}}},
  };
  for (const Case& test : cases) {
    const Response response = Post(test.record, test.query);
    ASSERT_EQ(response.status, 201) << test.name << ": " << response.body;
    const json entry = json::parse(response.body)["entries"].at(0);
    EXPECT_EQ(entry["ranked"], false) << test.name;
    // An unranked entry still has the key "rank", with null as its value rather than 0.
    EXPECT_TRUE(entry["rank"].is_null()) << test.name;
  }
  EXPECT_TRUE(json::parse(Get("/api/table").body)["ranked"].empty());
}

TEST_F(ServiceTest, ATokenRanksOneGameOnlyAndExpiresAfterADay) {
  const auto [record, token] = TableGame();
  ASSERT_EQ(Post(record, {{"name", "A"}, {"token", token}}).status, 201);
  // Another game on the same seed and token: the token is spent.
  RecordOptions same_seed;
  // The token opens with its seed in decimal, up to the first dot: "123.abc" would give 123.
  same_seed.seed = static_cast<std::uint32_t>(std::stoul(token.substr(0, token.find('.'))));
  // Makes this a different record from the first. The same record again would be answered with the
  // entry already stored, which is ranked, and would say nothing about the spent token.
  same_seed.ignored_key_at = 3;
  const Response again = Post(KeylessRecord(same_seed), {{"name", "A"}, {"token", token}});
  EXPECT_EQ(json::parse(again.body)["entries"][0]["ranked"], false);

  const auto [late_record, late_token] = TableGame();
  // 86,401 seconds, one past a full day. This token is new and unspent, so its age alone keeps the
  // game from ranking.
  now_ += 24 * 60 * 60 + 1;
  const Response late = Post(late_record, {{"name", "A"}, {"token", late_token}});
  EXPECT_EQ(json::parse(late.body)["entries"][0]["ranked"], false);
}

TEST_F(ServiceTest, TheSameRecordTwiceIsOneEntry) {
  const std::string record = Golden("two_games.rec");
  const Response first = Send(record);
  ASSERT_EQ(first.status, 201) << first.body;
  EXPECT_EQ(json::parse(first.body)["entries"].size(), 2u);
  const Response second = Send(record, "Bo");
  EXPECT_EQ(second.status, 201);
  // The second sender's name does not replace the first: the answer repeats the stored entries,
  // still under Anna. The table then holds two entries, one for each game in the record, not four.
  EXPECT_EQ(json::parse(second.body)["entries"], json::parse(first.body)["entries"]);
  EXPECT_EQ(json::parse(Get("/api/table").body)["practice"].size(), 2u);
}

// Two servers on one database, as two handlers on one SQLite file, each with its answers kept:
// what one stores shows at once in the other's table and page.
TEST(ServicesOnOneDatabase, AnEntryStoredByOneServerShowsAtOnceOnTheOther) {
  // Declared before the stores so that it is destroyed after them, when the database file is no
  // longer open. The database is a file because both stores must open the same one.
  const ScratchFolder folder;
  const std::string database = "sqlite:" + (folder.Path() / "table.sqlite").string();
  const auto first_store = table::OpenStore(database);
  const auto second_store = table::OpenStore(database);
  const table::RecordChecker checker{QUINTAR_TABLE_CHECKER, {}};
  table::CheckSlots slots{2, 2};
  table::RateLimiter limiter{0};
  table::Metrics metrics;
  const auto now = [] { return std::int64_t{1'800'000'000}; };
  table::Service first(*first_store, checker, slots, limiter, metrics, {"", now});
  table::Service second(*second_store, checker, slots, limiter, metrics, {"", now});
  // A failed status is noted with EXPECT, as ASSERT returns without a value and cannot stand in a
  // lambda that returns the body.
  const auto get = [](table::Service& service, const std::string& path) {
    const Response response = service.Handle({"GET", path, {}, "", "127.0.0.1"});
    EXPECT_EQ(response.status, 200);
    return response.body;
  };
  const auto send = [](table::Service& service, const std::string& record) {
    return service.Handle({"POST", "/api/records", {{"name", "Cleo"}}, record, "127.0.0.1"});
  };

  // Both the table and the page are read twice while empty, so the second server has old answers
  // at hand when the first stores the record.
  for (int read = 0; read < 2; ++read) {
    EXPECT_TRUE(json::parse(get(second, "/api/table"))["practice"].empty());
    EXPECT_EQ(get(second, "/").find("Cleo"), std::string::npos);
  }
  const Response stored = send(first, Golden("slow_level_2.rec"));
  ASSERT_EQ(stored.status, 201) << stored.body;
  const std::string table = get(second, "/api/table");
  ASSERT_EQ(json::parse(table)["practice"].size(), 1u);
  EXPECT_EQ(json::parse(table)["practice"][0]["name"], "Cleo");
  EXPECT_NE(get(second, "/").find("Cleo"), std::string::npos);
  // The same record sent again changes nothing, on either server.
  EXPECT_EQ(send(second, Golden("slow_level_2.rec")).status, 201);
  // Compared as whole text, so a changed name, time or order would show as well as an added entry.
  EXPECT_EQ(get(first, "/api/table"), table);
  EXPECT_EQ(get(second, "/api/table"), table);
}

TEST_F(ServiceTest, ARecordThatDoesNotPlayAsWrittenIsRefusedWithItsGameAndLine) {
  const std::string two = Golden("two_games.rec");
  // The search starts at 1 to pass over the heading at offset 0 and find that of the second game.
  const std::size_t second_game = two.find("QUINTAR", 1);
  const std::size_t second_line =
      static_cast<std::size_t>(std::count(two.begin(), two.begin() + second_game, '\n')) + 1;
  struct Case {
    const char* name;
    std::string record;
    int game;
    std::size_t line;
    std::string reason;
  };
  const Case cases[] = {
      {"a forged score", WithScore(Golden("middle_level_5.rec"), 99999), 1, 1,
       "differs from the record"},
      {"the second game forged", two.substr(0, second_game) + WithScore(two.substr(second_game), 7),
       2, second_line, "differs from the record"},
      {"a broken line", "QUINTAR record 1 level 5 preview on sound off\nrandom x 1\n", 1, 2,
       "the seed must be"},
      {"an empty file", "", 0, 0, "empty"},
      {"binary bytes", std::string("QUINTAR\0\xff", 9), 0, 1, "no place in a record"},
  };
  for (const Case& test : cases) {
    const Response response = Send(test.record);
    ASSERT_EQ(response.status, 422) << test.name << ": " << response.body;
    const json answer = json::parse(response.body);
    EXPECT_EQ(answer["game"], test.game) << test.name;
    EXPECT_EQ(answer["line"], test.line) << test.name;
    // Only a piece of the reason is looked for, so the wording around it may change.
    EXPECT_NE(answer["reason"].get<std::string>().find(test.reason), std::string::npos)
        << test.name << ": " << answer["reason"];
  }
  // A refused record leaves nothing behind, not even as practice, and not even when its first game
  // is sound.
  EXPECT_TRUE(json::parse(Get("/api/table").body)["practice"].empty());
}

TEST_F(ServiceTest, NamesAreTakenAsTheNameEntryTakesThem) {
  const std::string record = Golden("slow_level_2.rec");
  struct Case {
    const char* name;
    std::string sent;
    int status;
  };
  // The length is counted in characters, not bytes: the last name has ten characters, six of them
  // letters of two bytes, so 16 bytes in all. "A\xc3" is malformed because 0xc3 opens a sequence
  // of two bytes and the second is absent.
  const Case cases[] = {
      {"empty", "", 400},
      {"eleven letters", "Abcdefghijk", 400},
      {"a quote", "O'Neil", 400},
      {"a tag", "<b>x</b>", 400},
      {"SQL", "a;DROP--", 400},
      {"a control character", "A\tB", 400},
      {"malformed UTF-8", "A\xc3", 400},
      {"a character outside code page 437", "\xe2\x82\xac", 400},
      {"a letter code page 437 has but the entry does not take", "\xc3\xa9", 400},
      {"ten characters with the Nordic letters",
       "\xc3\xa4\xc3\xa5\xc3\xb6\xc3\x84\xc3\x85\xc3\x96 A.b", 201},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(Send(record, test.sent).status, test.status) << test.name;
  }
  // A query without any name is refused just like an empty name.
  EXPECT_EQ(Post(record, {}).status, 400);
  const json table = json::parse(Get("/api/table").body);
  // Every case sends the same record, and a record keeps the name it was first stored with.
  // Finding the last case's name here shows that no refused name was stored before it.
  EXPECT_EQ(table["practice"][0]["name"], "\xc3\xa4\xc3\xa5\xc3\xb6\xc3\x84\xc3\x85\xc3\x96 A.b");
}

TEST_F(ServiceTest, ARecordPastItsSizeIsRefusedBeforeItIsRead) {
  // One byte past 64 KiB, 65,537 in all. The text is no record either, so 413 instead of 422 shows
  // that the size is judged before the content.
  const Response response = Send(std::string(64 * 1024 + 1, 'x'));
  EXPECT_EQ(response.status, 413);
}

TEST_F(ServiceTest, TheChecksQueuedFullAnswer503WithRetryAfter) {
  table::CheckSlots full(1, 0);
  table::Service service(*store_, checker_, full, limiter_, metrics_, {"", [] { return 0; }});
  // Takes the only slot and must stay a named variable: a temporary would be gone before the
  // request is handled.
  const table::CheckSlots::Slot held(full);
  const Response response =
      service.Handle({"POST", "/api/records", {{"name", "A"}}, Golden("slow_level_2.rec"), "x"});
  EXPECT_EQ(response.status, 503);
  ASSERT_EQ(response.headers.size(), 1u);
  EXPECT_EQ(response.headers[0].first, "Retry-After");
}

TEST_F(ServiceTest, AnAddressPastItsRateIsAnswered429) {
  table::RateLimiter two_a_minute(2);
  table::Service service(*store_, checker_, slots_, two_a_minute, metrics_, {"", [] { return 0; }});
  const auto send = [&](const std::string& client) {
    // The empty body is answered 422 once a request is let through, so 422 means within the rate
    // and 429 past it, with no sound record needed.
    return service.Handle({"POST", "/api/records", {{"name", "A"}}, "", client}).status;
  };
  EXPECT_EQ(send("10.0.0.1"), 422);
  EXPECT_EQ(send("10.0.0.1"), 422);
  EXPECT_EQ(send("10.0.0.1"), 429);
  // The first address has used up its two, yet another address is still let in: each has its own
  // count.
  EXPECT_EQ(send("10.0.0.2"), 422);
}

TEST_F(ServiceTest, ThePageEscapesNamesAndLinksEveryRecordAndTheGame) {
  // An ordinary record goes in first, so the page has a record to link to besides the entry put
  // straight into the store.
  ASSERT_EQ(Send(Golden("slow_level_2.rec")).status, 201);
  // A name that reached the database by another way than this table's check.
  store_->Submit({"<script>", "x", "<script>alert(1)</script>\"'&", 0, {{1, 5, 1, 1, 1, {}, 0}}});
  const Response page = Get("/");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.content_type, "text/html; charset=utf-8");
  // The entry's id holds a tag too, so this covers the link to the record as well as the name.
  EXPECT_EQ(page.body.find("<script"), std::string::npos);
  EXPECT_NE(page.body.find("&lt;script&gt;alert(1)&lt;/script&gt;&quot;&#39;&amp;"),
            std::string::npos);
  const json practice = json::parse(Get("/api/table").body)["practice"];
  EXPECT_NE(page.body.find("href=\"/api/records/" + practice[0]["id"].get<std::string>()),
            std::string::npos);
  EXPECT_NE(page.body.find("href=\"/play/\""), std::string::npos);
}

TEST_F(ServiceTest, UnknownAddressesMethodsAndLimitsAreClientErrors) {
  struct Case {
    const char* name;
    Request request;
    int status;
  };
  // A known path with the wrong method gives 405, an unknown path 404. The 64 letters have the
  // length of a real id, so that case reaches a record that is not there. 99,999,999,999 is past
  // the largest 32-bit int, 2,147,483,647, and must be refused, not wrapped to some other limit.
  const Case cases[] = {
      {"unknown path", {"GET", "/nothing", {}, "", ""}, 404},
      {"record of no id", {"GET", "/api/records/zz", {}, "", ""}, 404},
      {"record not kept", {"GET", "/api/records/" + std::string(64, 'a'), {}, "", ""}, 404},
      {"GET of submissions", {"GET", "/api/records", {}, "", ""}, 405},
      {"DELETE of the table", {"DELETE", "/api/table", {}, "", ""}, 405},
      {"limit of letters", {"GET", "/api/table", {{"limit", "ten"}}, "", ""}, 400},
      {"limit of zero", {"GET", "/api/table", {{"limit", "0"}}, "", ""}, 400},
      {"limit past an int", {"GET", "/api/table", {{"limit", "99999999999"}}, "", ""}, 400},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(service_.Handle(test.request).status, test.status) << test.name;
  }
}

TEST_F(ServiceTest, TheMetricsCountRequestsChecksAndTheQueue) {
  // One record that matches and one with a changed score: both are checked, so the check count is
  // 2 with one of each result. The metrics are read last, after everything they should count.
  Send(Golden("slow_level_2.rec"));
  Send(WithScore(Golden("slow_level_2.rec"), 1));
  Get("/healthz");
  const std::string text = Get("/metrics").body;
  for (const char* line :
       {"quintar_table_requests_total{route=\"/api/records\",status=\"201\"} 1",
        "quintar_table_requests_total{route=\"/api/records\",status=\"422\"} 1",
        "quintar_table_requests_total{route=\"/healthz\",status=\"200\"} 1",
        "quintar_table_checks_total{result=\"matched\"} 1",
        "quintar_table_checks_total{result=\"refused\"} 1", "quintar_table_check_seconds_count 2",
        "quintar_table_check_queue_length 0", "quintar_table_database_errors_total 0"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace table_test
