// The real server as a client and an operator meet it: hostile requests, slow clients, a crash
// during a burst, a disk that is full, its PostgreSQL gone and back, two servers on one table.
// Every server listens on 127.0.0.1 only, and every burst is bounded in count and time.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "postgres_server.h"
#include "running_server.h"
#include "scratch_files.h"
#include "table_records.h"

namespace table_test {
namespace {

using nlohmann::json;

// Gives a connected socket that the caller must close, or -1 when the server does not accept.
int Connect(int port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(socket);
    return -1;
  }
  // A sanitized server on a busy machine of two cores may take seconds to answer.
  timeval wait{30, 0};
  // Past this time recv fails with EAGAIN or EWOULDBLOCK, by which StatusOf tells a silent server
  // from one that closed.
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  return socket;
}

// The status of the answer to `bytes` sent whole, 0 when the server closed without one, or -1
// when it did neither in time.
int StatusOf(int port, const std::string& bytes) {
  const int socket = Connect(port);
  if (socket < 0) return -1;
  // The server may close before it has taken all the bytes. MSG_NOSIGNAL turns that into an error
  // of send; otherwise SIGPIPE would end the whole test program.
  send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  // Closing the sending side tells the server that nothing more comes, so it need not wait for the
  // rest of a request cut short.
  shutdown(socket, SHUT_WR);
  char answer[64] = {};
  const ssize_t got = recv(socket, answer, sizeof answer - 1, 0);
  const bool waited_out = got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  close(socket);
  if (waited_out) return -1;
  // In "HTTP/1.1 413" the status stands at positions 9 to 11, so at least twelve bytes are needed.
  // A connection reset gives 0 as well, like a plain close.
  if (got < 12 || std::string(answer, 5) != "HTTP/") return 0;
  return std::stoi(std::string(answer + 9, 3));
}

// The practice records of one play, each text its own.
std::vector<std::string> PracticeRecords(int count) {
  std::vector<std::string> records;
  // Each round makes one base record and up to a hundred variants of it, so 400 records take four
  // rounds, with seeds 4243 to 4246 and levels 1 to 4.
  for (int level = 1; static_cast<int>(records.size()) < count; ++level) {
    RecordOptions options;
    options.seed = 4242;
    // Levels stay within 1 to 9: the tenth round comes back to level 1, but with seed 4252 instead
    // of 4243, so its records differ from the first round's.
    options.level = (level - 1) % 9 + 1;
    options.table_seeded = false;
    options.seed += static_cast<std::uint32_t>(level);
    const std::string base = KeylessRecord(options);
    for (std::uint64_t poll = 1; poll <= 100 && static_cast<int>(records.size()) < count; ++poll) {
      records.push_back(WithIgnoredKey(base, poll));
    }
  }
  return records;
}

// Gives each test a folder of its own for logs and the SQLite file. As a member of the fixture it
// outlives the servers that are locals of the test body, so they have ended before their files are
// removed.
class ServerTest : public ::testing::Test {
 protected:
  std::string Log(const std::string& name) const { return (folder_.Path() / name).string(); }
  std::string Sqlite() const { return "sqlite:" + (folder_.Path() / "table.sqlite").string(); }
  ScratchFolder folder_;
};

TEST_F(ServerTest, MalformedRequestsLongHeadersAndHostileNamesAreClientErrors) {
  // A rate of 0 sets no limit; otherwise the many requests from this one address would soon be
  // answered 429, whatever they held.
  const RunningServer server(Log("server.log"), {"--database", Sqlite(), "--rate", "0"});
  const std::string long_line(20'000, 'a');
  std::string many_headers = "GET /api/table HTTP/1.1\r\nHost: x\r\n";
  for (int header = 0; header < 2000; ++header)
    many_headers += "X-" + std::to_string(header) + ": y\r\n";
  many_headers += "\r\n";
  // The blank line that ends the headers is left out, so that each case can add its own length or
  // encoding first.
  const std::string post = "POST /api/records?name=Anna HTTP/1.1\r\nHost: x\r\n";
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"no request line", "\r\n\r\n"},
      {"garbage", "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03garbage\r\n\r\n"},
      {"no version", "GET /api/table\r\n\r\n"},
      {"an unknown method", "BREW /api/table HTTP/1.1\r\nHost: x\r\n\r\n"},
      {"an address past its limit", "GET /" + long_line + " HTTP/1.1\r\nHost: x\r\n\r\n"},
      {"a header past its limit", "GET / HTTP/1.1\r\nHost: x\r\nX-Long: " + long_line + "\r\n\r\n"},
      {"thousands of headers", many_headers},
      {"a body past its limit", post + "Content-Length: 70000\r\n\r\n" + std::string(70000, 'x')},
      {"a length that is no number", post + "Content-Length: many\r\n\r\nabc"},
      {"a length past any body", post + "Content-Length: 99999999999999999999\r\n\r\nabc"},
      {"a broken chunk", post + "Transfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n"},
      {"a record of nothing", post + "Content-Length: 0\r\n\r\n"},
      {"a bad escape in the name",
       "POST /api/records?name=%zz%c3 HTTP/1.1\r\nHost: x\r\n"
       "Content-Length: 3\r\n\r\nabc"},
  };
  for (const Case& test : cases) {
    const int status = StatusOf(server.Port(), test.bytes);
    // Refusing with a 4xx and closing without an answer both pass. A 5xx fails, and so does -1, a
    // server that left the client waiting.
    EXPECT_TRUE(status == 0 || (status >= 400 && status < 500)) << test.name << ": " << status;
  }
  const auto client = server.Client();
  const std::string record = KeylessRecord({});
  // The record stays the same while the name changes. SubmitPath percent-encodes the names, so
  // "%00" arrives as those three characters and the one-byte string as a real NUL; both must be
  // refused.
  for (const std::string& name :
       std::vector<std::string>{"O'Neil", "<script>", "\"Anna\"", "a'); DROP TABLE entries;--",
                                "%00", std::string(1, '\0'), std::string(300, 'A')}) {
    const auto answer = client->Post(SubmitPath(name), record, "text/plain");
    ASSERT_TRUE(answer) << name;
    EXPECT_EQ(answer->status, 400) << name;
  }
  // A form's fields are the body, never the query: no name comes from them.
  const auto form = client->Post("/api/records", "name=Anna", "application/x-www-form-urlencoded");
  ASSERT_TRUE(form);
  EXPECT_EQ(form->status, 400);
  // A record sent as a form is still the record, past the library's own limit for forms.
  const auto long_form =
      client->Post(SubmitPath("Anna"), WithIgnoredKey(record, 2) + std::string(20'000, '\n'),
                   "application/x-www-form-urlencoded");
  ASSERT_TRUE(long_form);
  // 422 shows that the text was taken as a record and judged as one, although its content type
  // says form.
  EXPECT_EQ(long_form->status, 422);
  EXPECT_TRUE(server.Running());
  const auto health = client->Get("/healthz");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
}

TEST_F(ServerTest, AClientSendingAByteASecondIsCutOffWhileOthersAreAnswered) {
  const RunningServer server(Log("server.log"), {"--database", Sqlite(), "--request-seconds", "2"});
  const auto started = std::chrono::steady_clock::now();
  const int slow = Connect(server.Port());
  ASSERT_GE(slow, 0);
  // The request is 72 bytes long and its headers never end. At a byte a second it would take over
  // a minute, far past the two seconds allowed, so only the server's limit can end it early.
  const std::string request =
      "GET /api/table HTTP/1.1\r\nHost: x\r\nX-Slow: " + std::string(30, 'a');
  // Others ask meanwhile, from a thread of their own: how long their answers take on a busy
  // machine counts for nothing in when the slow client is seen cut off.
  std::atomic<bool> slow_done{false};
  int asked = 0;
  int answered = 0;
  // The loop asks at least once, even if the slow client is cut off at once. Both counters are
  // written by this thread alone and read only after the join, so they need no lock.
  std::thread others([&] {
    do {
      const auto answer = server.Client()->Get("/healthz");
      ++asked;
      if (answer && answer->status == 200) ++answered;
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    } while (!slow_done);
  });
  // Cut off, the server ends its side: the slow client sees it between its bytes, at once.
  bool cut = false;
  std::string answer;  // what the server said instead, if it did
  for (const char byte : request) {
    if (send(slow, &byte, 1, MSG_NOSIGNAL) != 1) {
      cut = true;
      break;
    }
    pollfd ending{slow, POLLIN, 0};
    // The poll is also the pause between bytes: after a second with nothing to read it returns 0
    // and the next byte is sent, while a close by the server wakes it at once.
    if (poll(&ending, 1, 1000) != 1) continue;
    char got[64];
    const ssize_t size = recv(slow, got, sizeof got, 0);
    // Zero is an orderly close and a negative size a reset, and both count as cut off. Bytes
    // received are an answer instead, kept for the failure message.
    cut = size <= 0;
    if (size > 0) answer.assign(got, static_cast<std::size_t>(size));
    break;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  close(slow);
  // The flag must be set before the join, or the other thread would go on asking forever. No
  // ASSERT stands between the thread's start and its join, since returning with it unjoined would
  // end the program.
  slow_done = true;
  others.join();
  EXPECT_TRUE(cut) << "still sending after " << seconds << " s; answered: " << answer;
  // Six seconds leave room for a slow machine above the two allowed, yet stay far below the time
  // the whole request would need.
  EXPECT_LT(seconds, 6);
  EXPECT_EQ(answered, asked);
}

TEST_F(ServerTest, APageOfAnAllowedOriginMayAskSendAndReadItsRefusals) {
  const std::string page = "http://127.0.0.1:8000";
  const RunningServer server(Log("server.log"),
                             {"--database", Sqlite(), "--allow-origin", page, "--rate", "0"});
  const auto client = server.Client();
  // This is what a browser asks by itself before it sends a POST that carries a Content-Type
  // outside the few simple ones.
  const auto preflight =
      client->Options("/api/records", {{"Origin", page},
                                       {"Access-Control-Request-Method", "POST"},
                                       {"Access-Control-Request-Headers", "content-type"}});
  ASSERT_TRUE(preflight);
  EXPECT_EQ(preflight->status, 204);
  EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), page);
  EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Methods"), "POST");
  EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Headers"), "Content-Type");
  // A 204 has no body, so it must not name a type for one.
  EXPECT_FALSE(preflight->has_header("Content-Type"));

  const auto table = client->Get("/api/table", {{"Origin", page}});
  ASSERT_TRUE(table);
  EXPECT_EQ(table->status, 200);
  EXPECT_EQ(table->get_header_value("Access-Control-Allow-Origin"), page);
  EXPECT_EQ(table->get_header_value("Vary"), "Origin");
  // The refusals the library makes itself, before the table sees the request, are readable too.
  const auto large =
      client->Post(SubmitPath("Anna"), {{"Origin", page}}, std::string(70'000, 'x'), "text/plain");
  ASSERT_TRUE(large);
  EXPECT_EQ(large->status, 413);
  EXPECT_EQ(large->get_header_value("Access-Control-Allow-Origin"), page);
  const auto refused = client->Post(SubmitPath("Anna"), {{"Origin", page}}, "x", "text/plain");
  ASSERT_TRUE(refused);
  // A body of "x" is no record, so this refusal comes from the table itself, unlike the 413 above,
  // and the page must be able to read both.
  EXPECT_EQ(refused->status, 422);
  EXPECT_EQ(refused->get_header_value("Access-Control-Allow-Origin"), page);

  const auto other = client->Get("/api/table", {{"Origin", "http://127.0.0.1:8001"}});
  ASSERT_TRUE(other);
  EXPECT_EQ(other->status, 200) << "a browser keeps it from the page, not the table";
  // Without this header the browser withholds the answer from the page, though the server has sent
  // it.
  EXPECT_FALSE(other->has_header("Access-Control-Allow-Origin"));
  const auto other_preflight = client->Options(
      "/api/records",
      {{"Origin", "http://127.0.0.1:8001"}, {"Access-Control-Request-Method", "POST"}});
  ASSERT_TRUE(other_preflight);
  EXPECT_EQ(other_preflight->status, 403);
  EXPECT_FALSE(other_preflight->has_header("Access-Control-Allow-Origin"));
}

TEST_F(ServerTest, TheRateCountsTheClientATrustedProxyNamesAndNoOtherHeader) {
  // At one a minute each address has a single request, which comes back only after sixty seconds,
  // so a second one sent straight away must be refused.
  const RunningServer proxied(
      Log("proxied.log"), {"--database", Sqlite(), "--rate", "1", "--trusted-proxy", "127.0.0.1"});
  const RunningServer open(Log("open.log"),
                           {"--database", "sqlite:" + Log("open.sqlite"), "--rate", "1"});
  // Gives the status, or 0 when no answer came. Each call opens a connection of its own, so the
  // limit is seen to follow the address and not the connection.
  const auto send = [](const RunningServer& server, const std::string& forwarded_for) {
    httplib::Headers headers;
    if (!forwarded_for.empty()) headers.emplace("X-Forwarded-For", forwarded_for);
    const auto answer = server.Client()->Post(SubmitPath("Anna"), headers, "x", "text/plain");
    return answer ? answer->status : 0;
  };
  // Past the rate an address is answered 429 before its record is read; within it, 422.
  EXPECT_EQ(send(proxied, "198.51.100.1"), 422);
  EXPECT_EQ(send(proxied, "198.51.100.1"), 429);
  EXPECT_EQ(send(proxied, "203.0.113.5, 198.51.100.1"), 429) << "the proxy's hop is the client";
  EXPECT_EQ(send(proxied, "198.51.100.1, 198.51.100.2"), 422);
  EXPECT_EQ(send(proxied, ""), 422) << "the proxy's own request";
  EXPECT_EQ(send(proxied, ""), 429);
  // Not from a trusted proxy: the header is anyone's to write, and counts for nothing.
  EXPECT_EQ(send(open, "198.51.100.1"), 422);
  EXPECT_EQ(send(open, "198.51.100.2"), 429);
}

TEST_F(ServerTest, KilledDuringABurstItLosesNoEntryItAcknowledged) {
  const std::vector<std::string> records = PracticeRecords(400);
  std::set<std::string> acknowledged;
  {
    RunningServer server(Log("first.log"), {"--database", Sqlite(), "--rate", "0"});
    std::mutex mutex;
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> senders;
    for (int thread = 0; thread < 8; ++thread) {
      senders.emplace_back([&] {
        const auto client = server.Client();
        // Taking the next index is one atomic step, so no two threads send the same record.
        for (std::size_t index = next++; index < records.size(); index = next++) {
          const auto answer = client->Post(SubmitPath("Anna"), records[index], "text/plain");
          // After the kill the remaining posts get no answer; each thread runs through them to the
          // end of the list and so finishes.
          if (!answer || answer->status != 201) continue;
          const std::lock_guard lock(mutex);
          acknowledged.insert(json::parse(answer->body)["entries"][0]["id"]);
        }
      });
    }
    // Killed mid-burst, once some have been acknowledged.
    while (true) {
      {
        const std::lock_guard lock(mutex);
        // Running out of records ends the wait as well, so a server that acknowledges too few
        // fails the checks below rather than hanging the test.
        if (acknowledged.size() >= 50 || next >= records.size()) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    server.Kill();
    // The senders use the server object and must be joined before the block ends and destroys it.
    for (std::thread& sender : senders) sender.join();
  }
  ASSERT_GE(acknowledged.size(), 50u);
  // If all 400 had been acknowledged, the kill would have struck an idle server and shown nothing
  // about a burst.
  EXPECT_LT(acknowledged.size(), records.size()) << "the burst ended before the kill";
  const RunningServer again(Log("second.log"), {"--database", Sqlite()});
  const auto client = again.Client();
  for (const std::string& id : acknowledged) {
    const auto answer = client->Get("/api/records/" + id);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200) << id;
  }
  const json table = json::parse(client->Get("/api/table?limit=1000")->body);
  // There may be more rows than acknowledged ids: an entry can be stored while its answer is lost
  // in the kill. There must never be fewer.
  EXPECT_GE(table["practice"].size(), acknowledged.size());
}

TEST_F(ServerTest, AFileThatCannotGrowAnswers503AndTheTableStillReads) {
  // Made first without a limit, so that the schema is in.
  { const RunningServer make(Log("make.log"), {"--database", Sqlite()}); }
  // 256 KiB is the limit for each single file the server writes, not for all of them together.
  const RunningServer server(Log("server.log"), {"--database", Sqlite(), "--rate", "0"},
                             256 * 1024);
  const auto client = server.Client();
  int refused = 0;
  int stored = 0;
  for (const std::string& record : PracticeRecords(300)) {
    const auto answer = client->Post(SubmitPath("Anna"), record, "text/plain");
    ASSERT_TRUE(answer);
    // A full file may only show as 503; any other refusal would blame the record for the server's
    // trouble.
    ASSERT_TRUE(answer->status == 201 || answer->status == 503) << answer->status;
    if (answer->status == 503) {
      EXPECT_TRUE(answer->has_header("Retry-After"));
      // The sending goes on after the first refusal, so that the server is seen to refuse several
      // times and still live.
      if (++refused == 5) break;
    } else {
      ++stored;
    }
  }
  EXPECT_EQ(refused, 5) << stored << " stored";
  const auto table = client->Get("/api/table?limit=1000");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->status, 200);
  // The rows must match the 201s exactly: none of the acknowledged records is lost, and a record
  // answered 503 has left no row behind. At most 300 were sent, so the limit of 1000 cuts none
  // off.
  EXPECT_EQ(json::parse(table->body)["practice"].size(), static_cast<std::size_t>(stored));
  EXPECT_TRUE(server.Running());
}

TEST_F(ServerTest, PostgresqlStoppedUnderLoadGives503sAndTheServerRecoversByItself) {
  // This server is shared by the whole test program, and stopping it takes away every database on
  // it. It has to be started again before the test ends, or later tests would find none.
  PostgresServer& postgres = SharedPostgres();
  const RunningServer server(Log("server.log"),
                             {"--database", postgres.NewDatabase(), "--rate", "0"});
  const std::vector<std::string> records = PracticeRecords(2000);
  std::atomic<bool> stop{false};
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::map<int, int> statuses;
  std::set<std::string> acknowledged;
  std::vector<std::thread> load;
  for (int thread = 0; thread < 4; ++thread) {
    load.emplace_back([&, thread] {
      const auto client = server.Client();
      while (!stop) {
        const std::size_t index = next++;
        // Threads 0 and 2 send records while 1 and 3 read the table. The readers draw indexes too
        // and so skip some records, and once the 2000 are used up the senders read as well.
        const auto answer = thread % 2 == 0 && index < records.size()
                                ? client->Post(SubmitPath("Anna"), records[index], "text/plain")
                                : client->Get("/api/table");
        const std::lock_guard lock(mutex);
        // A request without any answer is counted under 0, which the check of the statuses below
        // does not accept.
        ++statuses[answer ? answer->status : 0];
        if (answer && answer->status == 201) {
          acknowledged.insert(json::parse(answer->body)["entries"][0]["id"]);
        }
      }
    });
  }
  // Half a second of load comes first, so that connections to the database are in use when it
  // goes; then it stays away for a second.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  postgres.Stop();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  postgres.Start();
  // Recovered: answers come again from the database.
  const auto client = server.Client();
  bool recovered = false;
  // A hundred attempts with a tenth of a second between them give the server about ten seconds,
  // besides the time its answers take.
  for (int attempt = 0; attempt < 100 && !recovered; ++attempt) {
    const auto answer = client->Get("/api/table");
    recovered = answer && answer->status == 200;
    if (!recovered) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // The load runs on a little after the recovery, so that a late failure of a sender or reader is
  // still counted.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  stop = true;
  // After the join the map and the set are read without the lock, as no thread writes to them any
  // more.
  for (std::thread& thread : load) thread.join();

  EXPECT_TRUE(recovered);
  EXPECT_TRUE(server.Running());
  // At least one 503 must have been seen, or the stop went unnoticed and the test proved nothing.
  EXPECT_GT(statuses[503], 0);
  for (const auto& [status, count] : statuses) {
    EXPECT_TRUE(status == 200 || status == 201 || status == 503) << count << " x " << status;
  }
  for (const std::string& id : acknowledged) {
    // Acknowledged entries survive although the cluster runs with fsync off: only its processes
    // were stopped, and what they had written stays with the operating system.
    EXPECT_EQ(client->Get("/api/records/" + id)->status, 200) << id;
  }
}

TEST_F(ServerTest, TwoServersOnOnePostgresqlServeOneTable) {
  const std::string database = SharedPostgres().NewDatabase();
  const RunningServer first(Log("first.log"), {"--database", database, "--rate", "0"});
  const RunningServer second(Log("second.log"), {"--database", database, "--rate", "0"});
  const RunningServer* servers[] = {&first, &second};

  // A hundred games on seeds the two tables handed out, nine hundred practice games.
  std::vector<std::pair<std::string, std::string>> submissions;
  for (int index = 0; index < 100; ++index) {
    // The seeds are drawn from the two servers in turn, even indexes from the first and odd ones
    // from the second.
    const json seed = json::parse(servers[index % 2]->Client()->Get("/api/seed")->body);
    RecordOptions options;
    options.seed = seed["seed"].get<std::uint32_t>();
    options.level = index % 9 + 1;
    submissions.emplace_back(KeylessRecord(options), seed["token"].get<std::string>());
  }
  // An empty token marks a practice record, and none is then sent with it.
  for (const std::string& record : PracticeRecords(900)) submissions.emplace_back(record, "");

  std::mutex mutex;
  std::map<std::string, int> acknowledged;  // record id -> rank, 0 for practice
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> senders;
  for (int thread = 0; thread < 8; ++thread) {
    senders.emplace_back([&, thread] {
      // Even threads talk to the first server and odd ones to the second, whichever index they
      // draw. Thread 1 may thus take index 0, whose token came from the first server, so each
      // server must accept the other's tokens.
      const auto client = servers[thread % 2]->Client();
      for (std::size_t index = next++; index < submissions.size(); index = next++) {
        const auto& [record, token] = submissions[index];
        std::vector<std::string> tokens;
        if (!token.empty()) tokens.push_back(token);
        const auto answer = client->Post(SubmitPath("Anna", tokens), record, "text/plain");
        // A failed ASSERT here leaves only this thread's function; the other threads go on, and
        // the count after the join comes out short.
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, 201) << answer->body;
        const json entry = json::parse(answer->body)["entries"][0];
        const std::lock_guard lock(mutex);
        // The value is 1 for any ranked entry and 0 for practice, not its place in the table.
        acknowledged[entry["id"]] = entry["ranked"] ? 1 : 0;
      }
    });
  }
  for (std::thread& sender : senders) sender.join();
  // The map is keyed by id, so equal sizes also show that no two of the thousand records were
  // given the same id, even by different servers.
  ASSERT_EQ(acknowledged.size(), submissions.size());

  const json from_first = json::parse(first.Client()->Get("/api/table?limit=1000")->body);
  const json from_second = json::parse(second.Client()->Get("/api/table?limit=1000")->body);
  // Whole answers are compared, so the rows, their order and their ranks must agree whichever
  // server is asked.
  EXPECT_EQ(from_first, from_second);
  ASSERT_EQ(from_first["ranked"].size(), 100u);
  ASSERT_EQ(from_first["practice"].size(), 900u);
  // A multiset keeps repeats, so a row listed twice shows as a count of 2 below, where a set would
  // hide it.
  std::multiset<std::string> listed;
  for (const char* part : {"ranked", "practice"}) {
    for (const json& row : from_first[part]) {
      listed.insert(row["id"].get<std::string>());
      // Looking up with at throws for an id that nobody was given, so a row from nowhere fails the
      // test as well.
      EXPECT_EQ(acknowledged.at(row["id"]), row["ranked"] ? 1 : 0);
    }
  }
  for (const auto& [id, ranked] : acknowledged) EXPECT_EQ(listed.count(id), 1u) << id;
  for (std::size_t index = 0; index < 100; ++index) {
    // Ranks start at 1 and leave no gap: the row at index 0 has rank 1, and the last, at index 99,
    // has rank 100.
    EXPECT_EQ(from_first["ranked"][index]["rank"], index + 1);
  }
}

}  // namespace
}  // namespace table_test
