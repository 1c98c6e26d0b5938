/*
 * Runs the store's SQL on one SQLite database handle. Query looks its statement up in a cache by
 * SQL text, binds the values, steps through the result and copies each column out as text, while
 * Script runs text without values, transaction commands included. SQLite errors in opening,
 * preparing or stepping are thrown as StoreError.
 */
#include <sqlite3.h>

#include <map>
#include <utility>

#include "table/sql_connection.h"
#include "table/store.h"

namespace table {
namespace {

// A writer waits this long for another server's or thread's transaction before the table
// answers that the database is busy.
constexpr int kBusyMilliseconds = 5000;

class SqliteConnection : public SqlConnection {
 public:
  explicit SqliteConnection(const std::string& path) {
    // NOMUTEX leaves out SQLite's own locking of the handle, so two threads must not use one
    // connection at once; the pool lends each to one holder at a time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      // The message belongs to the handle, so it is copied before the close. A failed open can
      // still leave a handle to close.
      const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw StoreError("the SQLite database " + path + " cannot be opened: " + message);
    }
    sqlite3_busy_timeout(db_, kBusyMilliseconds);
    // A 201 is an entry on the disk: the log is flushed at every commit.
    Script("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
  }
  ~SqliteConnection() override {
    // Statements go first: sqlite3_close refuses to close a handle that still has some.
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
  }
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  Dialect Kind() const override { return Dialect::kSqlite; }
  void Begin() override { Script("BEGIN IMMEDIATE"); }
  void Commit() override { Script("COMMIT"); }
  void Rollback() override {
    // A failed statement may have ended the transaction already.
    if (!sqlite3_get_autocommit(db_)) Script("ROLLBACK");
  }

  void Script(std::string_view sql) override {
    char* message = nullptr;
    // sqlite3_exec needs a terminating zero, which a string_view does not promise.
    const std::string text(sql);
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      const std::string reason = message ? message : sqlite3_errmsg(db_);
      sqlite3_free(message);
      throw StoreError("SQLite: " + reason);
    }
  }

  SqlRows Query(std::string_view sql, const std::vector<SqlValue>& values) override {
    sqlite3_stmt* statement = Prepared(sql);
    // A cached statement still carries its last run's state and values; binding fails on one that
    // has not been reset.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    for (std::size_t index = 0; index < values.size(); ++index) {
      // SQLite counts places from 1 and numbers $ names by first appearance. In "score > $1 OR
      // (score = $1 AND seq < $2)" both $1 share place 1 and $2 is place 2.
      const int place = static_cast<int>(index + 1);
      if (const auto* number = std::get_if<std::int64_t>(&values[index])) {
        sqlite3_bind_int64(statement, place, *number);
      } else {
        const std::string& text = std::get<std::string>(values[index]);
        sqlite3_bind_text(statement, place, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
      }
    }
    SqlRows rows;
    for (;;) {
      const int step = sqlite3_step(statement);
      if (step == SQLITE_DONE) break;
      if (step != SQLITE_ROW) {
        // Copied before the reset, which may change the handle's message.
        const std::string reason = sqlite3_errmsg(db_);
        sqlite3_reset(statement);
        throw StoreError("SQLite: " + reason);
      }
      std::vector<std::string>& row = rows.emplace_back();
      const int columns = sqlite3_column_count(statement);
      for (int column = 0; column < columns; ++column) {
        // Fetched before sqlite3_column_bytes, as this call converts the value to text and the
        // size must be that of the text: the integer 42 gives "42" and 2 bytes.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        row.emplace_back(text ? text : "",
                         static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
      }
    }
    sqlite3_reset(statement);
    return rows;
  }

  // The pool therefore never drops a SQLite connection; for ":memory:" that would lose the whole
  // table.
  bool Usable() const override { return true; }

 private:
  // A statement is cached only after it is prepared without error, and stays until the destructor.
  // Values belong in bindings, not in the SQL, or each new value would add a statement.
  sqlite3_stmt* Prepared(std::string_view sql) {
    const auto found = statements_.find(sql);
    if (found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK) {
      throw StoreError(std::string("SQLite: ") + sqlite3_errmsg(db_));
    }
    statements_.emplace(std::string(sql), statement);
    return statement;
  }

  sqlite3* db_ = nullptr;
  // Owns the statements; std::less<> lets a string_view be looked up without building a string.
  std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
};

}  // namespace

std::unique_ptr<SqlConnection> ConnectSqlite(const std::string& path) {
  return std::make_unique<SqliteConnection>(path);
}

}  // namespace table
