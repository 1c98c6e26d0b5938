// The store on both databases: the same cases on SQLite and on a real PostgreSQL.
#include "table/store.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "postgres_server.h"
#include "scratch_files.h"

namespace table_test {
namespace {

using table::Entry;
using table::NewEntry;
using table::Submission;

// Runs one set of cases on an SQLite file and on a PostgreSQL database, chosen by the test's
// parameter, and checks that both keep the same rules. Each case opens a store, submits small
// made-up records and reads them back as tables, text or the count of changes. Some open a second
// store on the same address to stand for another server. Addresses that cannot be opened are tried
// apart from the fixture.
enum class Database { kSqlite, kPostgresql };

class StoreTest : public ::testing::TestWithParam<Database> {
 protected:
  void SetUp() override {
    // The tests expect ranks from 1 and whole tables, so each needs an empty database of its own.
    // SQLite gets a file, not memory, because some tests open the same address a second time.
    database_ = GetParam() == Database::kSqlite
                    ? "sqlite:" + (folder_.Path() / "table.sqlite").string()
                    : SharedPostgres().NewDatabase();
    store_ = table::OpenStore(database_);
  }

  // The id alone makes a record the same or another one: a second Record("a", ...) counts as a
  // repeat even with other games. The text is made from the id so that a test can tell whose text
  // it got.
  static Submission Record(const std::string& id, std::vector<NewEntry> entries,
                           std::int64_t time = 1000) {
    return {id, "text of " + id, "Anna", time, std::move(entries)};
  }
  // Without a token the game can only be practice. The level and the figures after it are the same
  // for all games, so score and order of commit alone decide the rank.
  static NewEntry Game(int game, std::int32_t score, std::optional<std::string> token = {}) {
    return {game, score, 5, 40, 9, std::move(token), 99'999'999'999};
  }

  // Declared before store_, so the store is destroyed first and the SQLite file is closed before
  // its folder goes.
  ScratchFolder folder_;
  std::string database_;
  std::unique_ptr<table::Store> store_;
};

std::vector<std::int32_t> Scores(const std::vector<Entry>& entries) {
  std::vector<std::int32_t> scores;
  for (const Entry& entry : entries) scores.push_back(entry.score);
  return scores;
}

TEST_P(StoreTest, EntriesWithAnUnusedTokenRankByScoreAndTheRestArePractice) {
  store_->Submit(Record("a", {Game(1, 500, "t1")}));
  // One record with a game for each table: the first has a token and ranks, the second has none
  // and is practice.
  store_->Submit(Record("b", {Game(1, 900, "t2"), Game(2, 100)}));
  const std::vector<Entry> answer = store_->Submit(Record("c", {Game(1, 700, "t3")}));

  ASSERT_EQ(answer.size(), 1u);
  // The rank is given with the answer: 700 stands below 900 and above 500, so it is 2 at once.
  EXPECT_EQ(answer[0].rank, 2);
  EXPECT_TRUE(answer[0].ranked);
  const std::vector<Entry> ranked = store_->Table(true, 10);
  EXPECT_EQ(Scores(ranked), (std::vector<std::int32_t>{900, 700, 500}));
  EXPECT_EQ(ranked[0].rank, 1);
  EXPECT_EQ(ranked[2].rank, 3);
  EXPECT_EQ(ranked[0].record_id, "b");
  const std::vector<Entry> practice = store_->Table(false, 10);
  ASSERT_EQ(practice.size(), 1u);
  EXPECT_EQ(practice[0].score, 100);
  EXPECT_EQ(practice[0].game, 2);
  EXPECT_FALSE(practice[0].rank);
}

TEST_P(StoreTest, EqualScoresRankInTheOrderCommitted) {
  store_->Submit(Record("first", {Game(1, 500, "t1")}));
  store_->Submit(Record("second", {Game(1, 500, "t2")}));
  const std::vector<Entry> answer = store_->Submit(Record("third", {Game(1, 500, "t3")}));
  // Two equal scores were committed before it, and both stand ahead.
  EXPECT_EQ(answer[0].rank, 3);
  // The limit of 2 cuts off the third entry, so equal scores must be put in order before the cut.
  const std::vector<Entry> ranked = store_->Table(true, 2);
  ASSERT_EQ(ranked.size(), 2u);
  EXPECT_EQ(ranked[0].record_id, "first");
  EXPECT_EQ(ranked[1].record_id, "second");
}

TEST_P(StoreTest, ATokenRanksOnceAndAnotherRecordWithItIsPractice) {
  store_->Submit(Record("a", {Game(1, 500, "same")}));
  // The higher score does not take over the token: 800 goes to practice and 500 keeps its place.
  const std::vector<Entry> again = store_->Submit(Record("b", {Game(1, 800, "same")}));
  ASSERT_EQ(again.size(), 1u);
  EXPECT_FALSE(again[0].ranked);
  EXPECT_FALSE(again[0].rank);
  EXPECT_EQ(Scores(store_->Table(true, 10)), (std::vector<std::int32_t>{500}));
}

TEST_P(StoreTest, TheSameRecordTwiceIsOneEntryAsFirstStored) {
  store_->Submit(Record("a", {Game(1, 500, "t1")}));
  // The same id with another token, time and name, to show that none of the three replaces what
  // was stored.
  Submission later = Record("a", {Game(1, 500, "t2")}, 2000);
  later.name = "Bo";
  const std::vector<Entry> answer = store_->Submit(later);
  ASSERT_EQ(answer.size(), 1u);
  EXPECT_EQ(answer[0].name, "Anna");
  EXPECT_EQ(answer[0].time, 1000);
  EXPECT_EQ(answer[0].rank, 1);
  EXPECT_EQ(store_->Table(true, 10).size(), 1u);
  // The second token was not spent on it.
  EXPECT_TRUE(store_->Submit(Record("b", {Game(1, 10, "t2")}))[0].ranked);
}

TEST_P(StoreTest, ARecordsTextIsKeptUnderItsId) {
  store_->Submit(Record("a", {Game(1, 500)}));
  EXPECT_EQ(store_->RecordText("a"), "text of a");
  // An id not stored gives no text, which is told apart from an empty text.
  EXPECT_FALSE(store_->RecordText("b"));
}

TEST_P(StoreTest, NamesAreKeptAsSentWithQuotesTagsAndSql) {
  Submission submission = Record("a", {Game(1, 500)});
  // Pasted into an SQL statement, the quote would end the string and the rest would run as SQL.
  // The name must come back unchanged, since escaping for HTML is the page's work.
  submission.name = "'); DROP TABLE entries; -- <b>\"ä\"</b>";
  store_->Submit(submission);
  EXPECT_EQ(store_->Table(false, 10).at(0).name, submission.name);
}

TEST_P(StoreTest, EveryServerOnOneDatabaseSignsWithTheSameKeyAndTheSchemaIsKept) {
  const std::string key = store_->SigningKey();
  EXPECT_EQ(key.size(), 64u);
  store_->Submit(Record("a", {Game(1, 500, "t1")}));
  // Opened when the key and a record are already there: opening must find them and not create them
  // anew.
  const std::unique_ptr<table::Store> second = table::OpenStore(database_);
  EXPECT_EQ(second->SigningKey(), key);
  EXPECT_EQ(second->Table(true, 10).size(), 1u);
}

// What the servers' kept answers are checked against: the count moves with every record
// committed, from whichever server, and with nothing else.
TEST_P(StoreTest, TheCountOfChangesMovesWithEachRecordCommittedOnly) {
  const std::unique_ptr<table::Store> second = table::OpenStore(database_);
  // The starting value is not assumed, only whether the count is equal or different.
  const std::int64_t empty = store_->Changes();
  EXPECT_EQ(second->Changes(), empty);

  store_->Submit(Record("a", {Game(1, 500, "t1")}));
  const std::int64_t one = second->Changes();
  EXPECT_NE(one, empty);
  EXPECT_EQ(store_->Changes(), one);

  second->Submit(Record("a", {Game(1, 500, "t1")}));  // the same record: no change
  store_->Table(true, 10);
  store_->SigningKey();
  EXPECT_EQ(store_->Changes(), one);

  second->Submit(Record("b", {Game(1, 700)}));
  EXPECT_NE(store_->Changes(), one);
  // The count must not return to an earlier value either, or an answer kept from that time would
  // pass for current.
  EXPECT_NE(store_->Changes(), empty);
}

TEST_P(StoreTest, SubmissionsAtOnceFromManyThreadsAreEachKeptOnce) {
  constexpr int kThreads = 8;
  constexpr int kEach = 25;
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    // thread is captured by value, because the loop changes it while the threads already run.
    threads.emplace_back([&, thread] {
      for (int index = 0; index < kEach; ++index) {
        // Every record is sent twice, the second time by the next thread.
        for (const int sender : {thread, (thread + 1) % kThreads}) {
          // Thread 0 sends "0-3" and then "1-3", while thread 1 sends "1-3" and then "2-3". So
          // each of the 200 ids comes from two threads, 400 submissions in all.
          const std::string id = std::to_string(sender) + "-" + std::to_string(index);
          store_->Submit(Record(id, {Game(1, index, "token " + id)}));
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // The limit is well above 200, so a record stored twice would show in the size.
  const std::vector<Entry> ranked = store_->Table(true, 1000);
  EXPECT_EQ(ranked.size(), static_cast<std::size_t>(kThreads * kEach));
  for (std::size_t index = 0; index < ranked.size(); ++index) {
    // Eight records share each score, yet the ranks must run from 1 to 200 with no gap or repeat.
    EXPECT_EQ(ranked[index].rank, static_cast<std::int64_t>(index + 1));
  }
}

// The last argument names the database in each test's name, where gtest would otherwise put 0 and
// 1.
INSTANTIATE_TEST_SUITE_P(Databases, StoreTest,
                         ::testing::Values(Database::kSqlite, Database::kPostgresql),
                         [](const auto& param) {
                           return param.param == Database::kSqlite ? "Sqlite" : "Postgresql";
                         });

TEST(StoreOpening, AnUnknownDatabaseIsRefused) {
  EXPECT_THROW(table::OpenStore("mysql://somewhere"), table::StoreError);
  // A database that cannot be opened fails here, in OpenStore, and not at the first use of the
  // store.
  EXPECT_THROW(table::OpenStore("sqlite:/no/such/folder/table.sqlite"), table::StoreError);
}

}  // namespace
}  // namespace table_test
