// One connection to the table's database, whichever it is: the store's SQL is written once, with
// $1, $2, ... for its values in the order they first appear (both databases read that form).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace table {

using SqlValue = std::variant<std::int64_t, std::string>;
// Every value as text, as the store reads them back; no column the table reads is ever NULL.
using SqlRows = std::vector<std::vector<std::string>>;

enum class Dialect { kSqlite, kPostgresql };

class SqlConnection {
 public:
  virtual ~SqlConnection() = default;
  virtual Dialect Kind() const = 0;
  // A transaction that writes: on SQLite it takes the write lock at once, so that two writers
  // queue rather than fail at their first write.
  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  // Several statements without values, as a migration is.
  virtual void Script(std::string_view sql) = 0;
  // Inside the transaction begun, or on its own.
  virtual SqlRows Query(std::string_view sql, const std::vector<SqlValue>& values) = 0;
  // False once the connection is known to be gone: the pool makes a new one.
  virtual bool Usable() const = 0;
};

// Open a connection or throw StoreError. `path` is a file name or ":memory:".
std::unique_ptr<SqlConnection> ConnectSqlite(const std::string& path);
std::unique_ptr<SqlConnection> ConnectPostgresql(const std::string& uri);

}  // namespace table
