#include "table/migrations.h"

#include <array>
#include <string>
#include <string_view>

#include "table/store.h"

namespace table {
namespace {

// The one word the two databases spell differently: a key numbered in the order rows are made.
constexpr std::string_view kSerialMark = "{serial}";

// Step n is kSteps[n - 1]. A step once released is never edited: a change is a new step.
constexpr std::array<std::string_view, 2> kSteps = {
    R"(CREATE TABLE settings (name TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE records (id TEXT PRIMARY KEY, body TEXT NOT NULL, name TEXT NOT NULL,
                      created BIGINT NOT NULL);
CREATE TABLE entries (seq {serial} PRIMARY KEY,
                      record_id TEXT NOT NULL REFERENCES records (id),
                      game INTEGER NOT NULL, name TEXT NOT NULL, score INTEGER NOT NULL,
                      level INTEGER NOT NULL, pieces BIGINT NOT NULL,
                      rows_cleared BIGINT NOT NULL, ranked INTEGER NOT NULL,
                      created BIGINT NOT NULL, UNIQUE (record_id, game));
CREATE INDEX entries_by_score ON entries (ranked, score DESC, seq);
CREATE TABLE used_tokens (id TEXT PRIMARY KEY, expires BIGINT NOT NULL);
CREATE INDEX used_tokens_by_expiry ON used_tokens (expires);)",
    // The count of the records committed, which the servers' kept answers are checked against.
    R"(CREATE TABLE entry_changes (id INTEGER PRIMARY KEY, changes BIGINT NOT NULL);
INSERT INTO entry_changes (id, changes) VALUES (1, 0);)",
};

std::string ForDialect(std::string_view step, Dialect dialect) {
  std::string text(step);
  const std::string serial = dialect == Dialect::kSqlite ? "INTEGER" : "BIGSERIAL";
  for (std::size_t at = text.find(kSerialMark); at != std::string::npos;
       at = text.find(kSerialMark, at)) {
    text.replace(at, kSerialMark.size(), serial);
  }
  return text;
}

}  // namespace

void Migrate(SqlConnection& connection) {
  connection.Begin();
  try {
    // Two servers started at once on PostgreSQL: the second waits here for the first's steps.
    if (connection.Kind() == Dialect::kPostgresql) {
      connection.Query("SELECT pg_advisory_xact_lock(7283461)", {});
    }
    connection.Script("CREATE TABLE IF NOT EXISTS schema_steps (step INTEGER PRIMARY KEY)");
    const SqlRows reached = connection.Query("SELECT COALESCE(MAX(step), 0) FROM schema_steps", {});
    const std::size_t done = std::stoul(reached.at(0).at(0));
    if (done > kSteps.size()) {
      throw StoreError("the database's schema is of step " + std::to_string(done) +
                       ", newer than this server knows (" + std::to_string(kSteps.size()) + ")");
    }
    for (std::size_t step = done + 1; step <= kSteps.size(); ++step) {
      connection.Script(ForDialect(kSteps[step - 1], connection.Kind()));
      connection.Query("INSERT INTO schema_steps (step) VALUES ($1)",
                       {static_cast<std::int64_t>(step)});
    }
    connection.Commit();
  } catch (...) {
    connection.Rollback();
    throw;
  }
}

}  // namespace table
