// Where the table keeps its entries: one interface, SQLite and PostgreSQL behind it. Every call
// is whole or not at all; a database that fails throws StoreError, which the table answers 503.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace table {

struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One game of a submitted record, checked, as it goes into the table.
struct NewEntry {
  int game = 0;  // from 1, in the record's order
  std::int32_t score = 0;
  int level = 0;
  std::uint32_t pieces = 0;
  std::uint32_t rows = 0;
  // The id of the seed token that may make it rank: it ranks if the token is not used yet.
  std::optional<std::string> token;
  std::int64_t token_expires = 0;  // Unix seconds, to forget used tokens after
};

struct Submission {
  std::string record_id;  // the hash of the text
  std::string text;
  std::string name;       // UTF-8
  std::int64_t time = 0;  // Unix seconds
  std::vector<NewEntry> entries;
};

struct Entry {
  std::optional<std::int64_t> rank;  // in the ranked table, from 1; none for practice
  std::string name;
  std::int32_t score = 0;
  int level = 0;
  std::int64_t pieces = 0;
  std::int64_t rows = 0;
  std::int64_t time = 0;
  std::string record_id;
  int game = 0;
  bool ranked = false;
};

class Store {
 public:
  virtual ~Store() = default;
  // The key seed tokens are signed with: made by the first server on this database, then read.
  virtual std::string SigningKey() = 0;
  // Commits the submission's entries, unless its record is in already: then nothing changes.
  // Either way, the record's entries as stored, with their ranks now.
  virtual std::vector<Entry> Submit(const Submission& submission) = 0;
  // The best `limit` ranked entries, or practice entries, by score; ties in the order committed.
  virtual std::vector<Entry> Table(bool ranked, int limit) = 0;
  // A count that every record committed raises, in the same transaction: the same count, the
  // same table, whichever server on this database reads it. Read after the call began.
  virtual std::int64_t Changes() = 0;
  virtual std::optional<std::string> RecordText(const std::string& record_id) = 0;
  // Throws when the database does not answer.
  virtual void Ping() = 0;
};

// "sqlite:FILE" (":memory:" for a table that lives as long as the process) or a PostgreSQL
// connection URI ("postgresql://..." or "postgres://..."); the schema is brought up to date.
std::unique_ptr<Store> OpenStore(const std::string& database);

}  // namespace table
