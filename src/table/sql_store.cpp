// The table's store on either database: the same statements on both, each request on a
// connection of its own from a pool.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string_view>
#include <utility>

#include "table/digest.h"
#include "table/migrations.h"
#include "table/shared_read.h"
#include "table/sql_connection.h"
#include "table/store.h"

namespace table {
namespace {

constexpr std::string_view kSqlitePrefix = "sqlite:";

constexpr std::string_view kEntryColumns =
    "name, score, level, pieces, rows_cleared, created, record_id, game, ranked, seq";

using Connect = std::function<std::unique_ptr<SqlConnection>()>;

// Connections for the request threads: one each while it works, made when none is free, a
// broken one dropped so that the next request connects anew (PostgreSQL restarted).
class Pool {
 public:
  Pool(Connect connect, std::size_t most) : connect_(std::move(connect)), most_(most) {}

  class Lease {
   public:
    Lease(Pool& pool, std::unique_ptr<SqlConnection> connection)
        : pool_(pool), connection_(std::move(connection)) {}
    ~Lease() { pool_.Return(std::move(connection_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    SqlConnection* operator->() const { return connection_.get(); }
    SqlConnection& operator*() const { return *connection_; }

   private:
    Pool& pool_;
    std::unique_ptr<SqlConnection> connection_;
  };

  Lease Take() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return !idle_.empty() || open_ < most_; });
    if (!idle_.empty()) {
      std::unique_ptr<SqlConnection> connection = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(connection));
    }
    ++open_;
    lock.unlock();
    try {
      return Lease(*this, connect_());
    } catch (...) {
      lock.lock();
      --open_;
      freed_.notify_one();
      throw;
    }
  }

 private:
  void Return(std::unique_ptr<SqlConnection> connection) {
    const std::lock_guard lock(mutex_);
    if (connection->Usable()) {
      idle_.push_back(std::move(connection));
    } else {
      --open_;
    }
    freed_.notify_one();
  }

  Connect connect_;
  std::size_t most_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<SqlConnection>> idle_;
  std::size_t open_ = 0;
};

// A transaction that writes, rolled back unless committed. SQLite lets one writer in at a time,
// and one that finds it taken sleeps in SQLite's busy handler, up to 100 ms between tries, long
// after it is free: this process's writers take turns on `turn` instead, and only another
// process's writer is waited for there.
class Transaction {
 public:
  Transaction(SqlConnection& connection, std::mutex& turn) : connection_(connection) {
    if (connection.Kind() == Dialect::kSqlite) turn_ = std::unique_lock(turn);
    connection.Begin();
  }
  ~Transaction() {
    if (!done_) connection_.Rollback();
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit() {
    connection_.Commit();
    done_ = true;
  }

 private:
  SqlConnection& connection_;
  std::unique_lock<std::mutex> turn_;
  bool done_ = false;
};

Entry EntryOf(const std::vector<std::string>& row) {
  Entry entry;
  entry.name = row.at(0);
  entry.score = static_cast<std::int32_t>(std::stol(row.at(1)));
  entry.level = std::stoi(row.at(2));
  entry.pieces = std::stoll(row.at(3));
  entry.rows = std::stoll(row.at(4));
  entry.time = std::stoll(row.at(5));
  entry.record_id = row.at(6);
  entry.game = std::stoi(row.at(7));
  entry.ranked = row.at(8) == "1";
  return entry;
}

class SqlStore : public Store {
 public:
  SqlStore(Connect connect, std::size_t connections) : pool_(std::move(connect), connections) {
    Migrate(*pool_.Take());
  }

  std::string SigningKey() override {
    const auto lease = pool_.Take();
    Transaction transaction(*lease, writer_turn_);
    // Two servers starting at once on an empty table: the first key committed is everyone's.
    lease->Query(
        "INSERT INTO settings (name, value) VALUES ('signing key', $1) "
        "ON CONFLICT DO NOTHING",
        {RandomHex(32)});
    const SqlRows key = lease->Query("SELECT value FROM settings WHERE name = 'signing key'", {});
    transaction.Commit();
    return key.at(0).at(0);
  }

  std::vector<Entry> Submit(const Submission& submission) override {
    const auto lease = pool_.Take();
    {
      Transaction transaction(*lease, writer_turn_);
      const SqlRows added = lease->Query(
          "INSERT INTO records (id, body, name, created) VALUES ($1, $2, $3, $4) "
          "ON CONFLICT DO NOTHING RETURNING id",
          {submission.record_id, submission.text, submission.name, submission.time});
      if (!added.empty()) {
        lease->Query("DELETE FROM used_tokens WHERE expires < $1", {submission.time});
        for (const NewEntry& entry : submission.entries) Add(*lease, submission, entry);
        // Last, so that the one row every submission writes is held for the commit alone.
        lease->Query("UPDATE entry_changes SET changes = changes + 1 WHERE id = 1", {});
      }
      transaction.Commit();
    }
    std::vector<Entry> entries;
    const std::string query =
        "SELECT " + std::string(kEntryColumns) + " FROM entries WHERE record_id = $1 ORDER BY game";
    for (const auto& row : lease->Query(query, {submission.record_id})) {
      Entry& entry = entries.emplace_back(EntryOf(row));
      if (entry.ranked) entry.rank = RankOf(*lease, entry.score, std::stoll(row.at(9)));
    }
    return entries;
  }

  std::vector<Entry> Table(bool ranked, int limit) override {
    const auto lease = pool_.Take();
    const std::string query = "SELECT " + std::string(kEntryColumns) +
                              " FROM entries WHERE ranked = $1 ORDER BY score DESC, seq LIMIT $2";
    std::vector<Entry> entries;
    for (const auto& row : lease->Query(query, {std::int64_t{ranked}, std::int64_t{limit}})) {
      Entry& entry = entries.emplace_back(EntryOf(row));
      if (ranked) entry.rank = static_cast<std::int64_t>(entries.size());
    }
    return entries;
  }

  std::int64_t Changes() override { return shared_changes_.Get(); }

  std::optional<std::string> RecordText(const std::string& record_id) override {
    const auto lease = pool_.Take();
    const SqlRows rows = lease->Query("SELECT body FROM records WHERE id = $1", {record_id});
    if (rows.empty()) return std::nullopt;
    return rows.front().at(0);
  }

  void Ping() override { pool_.Take()->Query("SELECT 1", {}); }

 private:
  static void Add(SqlConnection& connection, const Submission& submission, const NewEntry& entry) {
    bool ranked = false;
    if (entry.token) {
      ranked = !connection
                    .Query(
                        "INSERT INTO used_tokens (id, expires) VALUES ($1, $2) "
                        "ON CONFLICT DO NOTHING RETURNING id",
                        {*entry.token, entry.token_expires})
                    .empty();
    }
    connection.Query(
        "INSERT INTO entries (record_id, game, name, score, level, pieces, rows_cleared, ranked, "
        "created) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)",
        {submission.record_id, std::int64_t{entry.game}, submission.name, std::int64_t{entry.score},
         std::int64_t{entry.level}, std::int64_t{entry.pieces}, std::int64_t{entry.rows},
         std::int64_t{ranked}, submission.time});
  }

  std::int64_t ReadChanges() {
    const SqlRows rows = pool_.Take()->Query("SELECT changes FROM entry_changes WHERE id = 1", {});
    return std::stoll(rows.at(0).at(0));
  }

  static std::int64_t RankOf(SqlConnection& connection, std::int32_t score, std::int64_t seq) {
    const SqlRows ahead = connection.Query(
        "SELECT COUNT(*) FROM entries WHERE ranked = 1 AND (score > $1 OR (score = $1 AND seq < "
        "$2))",
        {std::int64_t{score}, seq});
    return std::stoll(ahead.at(0).at(0)) + 1;
  }

  Pool pool_;
  std::mutex writer_turn_;  // Transaction's, on SQLite
  // One read of the count serves the requests that wait for it meanwhile: on PostgreSQL each is
  // a round trip, and many at once would wait for the pool's connections.
  SharedRead shared_changes_{[this] { return ReadChanges(); }};
};

// Enough for every request thread that reads at once; SQLite's writers queue on its lock.
constexpr std::size_t kSqliteConnections = 64;
// A few servers' worth within PostgreSQL's own 100 connections; requests beyond it wait for one
// (most reads are answered from the answers kept, after one shared read of the count).
constexpr std::size_t kPostgresqlConnections = 16;

}  // namespace

std::unique_ptr<Store> OpenStore(const std::string& database) {
  if (database.starts_with(kSqlitePrefix)) {
    const std::string path = database.substr(kSqlitePrefix.size());
    // A table in memory lives in its one connection.
    const std::size_t connections = path == ":memory:" ? 1 : kSqliteConnections;
    return std::make_unique<SqlStore>([path] { return ConnectSqlite(path); }, connections);
  }
  if (database.starts_with("postgresql://") || database.starts_with("postgres://")) {
    return std::make_unique<SqlStore>([database] { return ConnectPostgresql(database); },
                                      kPostgresqlConnections);
  }
  throw StoreError("the database must be sqlite:FILE or postgresql://...: " + database);
}

}  // namespace table
