/*
 * Carries out the SqlConnection interface on libpqxx, with one connection and at most one open
 * transaction. Begin opens the transaction, Script and Query run inside it while it is open and on
 * their own otherwise, and Commit or Rollback ends it. Statements go through Guarded, which turns
 * libpqxx's exceptions into StoreError and drops the transaction. Once the connection is marked
 * broken it stays so, and Usable tells the owner to replace it.
 */
#include <optional>
#include <pqxx/pqxx>

#include "table/sql_connection.h"
#include "table/store.h"

namespace table {
namespace {

// The statement with its values for $1, $2...: libpqxx 6 (Debian 12's) takes them as dynamic
// parameters, which later versions replaced with their params and libpqxx 8 dropped.
pqxx::result Execute(pqxx::transaction_base& work, const std::string& query,
                     const std::vector<std::string>& texts) {
#if PQXX_VERSION_MAJOR < 7
  return work.exec_params(query, pqxx::prepare::make_dynamic_params(texts));
#else
  pqxx::params parameters;
  parameters.append_multi(texts);
  return work.exec(query, parameters);
#endif
}

class PostgresqlConnection : public SqlConnection {
 public:
  explicit PostgresqlConnection(const std::string& uri) {
    try {
      connection_.emplace(uri);
    } catch (const std::exception& error) {
      throw StoreError(std::string("PostgreSQL: ") + error.what());
    }
  }

  Dialect Kind() const override { return Dialect::kPostgresql; }
  void Begin() override {
    Guarded([&] { work_.emplace(*connection_); });
  }
  void Commit() override {
    Guarded([&] {
      work_->commit();
      // An ended transaction object must go, or the next Script or Query would take it for an open
      // one and use it.
      work_.reset();
    });
  }
  void Rollback() override {
    // Nothing is thrown from here, because callers such as Migrate roll back while handling
    // another error, which would be lost. After a failed statement Guarded has already dropped the
    // transaction, and this reset does nothing.
    try {
      work_.reset();  // a transaction left uncommitted is rolled back
    } catch (const std::exception&) {
      broken_ = true;
    }
  }
  void Script(std::string_view sql) override {
    Guarded([&] {
      // libpqxx allows one transaction object at a time on a connection, so an open one has to be
      // used. Without one, nontransaction sends the statements with no BEGIN round them, and there
      // is nothing to roll back later.
      if (work_) {
        work_->exec(std::string(sql));
      } else {
        pqxx::nontransaction alone(*connection_);
        alone.exec(std::string(sql));
      }
    });
  }
  SqlRows Query(std::string_view sql, const std::vector<SqlValue>& values) override {
    std::vector<std::string> texts;
    texts.reserve(values.size());
    // Numbers are sent as decimal text too; PostgreSQL reads each parameter as the type its place
    // in the statement calls for.
    for (const SqlValue& value : values) {
      if (const auto* number = std::get_if<std::int64_t>(&value)) {
        texts.push_back(std::to_string(*number));
      } else {
        texts.push_back(std::get<std::string>(value));
      }
    }
    SqlRows rows;
    Guarded([&] {
      const std::string query(sql);
      pqxx::result result;
      if (work_) {
        result = Execute(*work_, query, texts);
      } else {
        pqxx::nontransaction alone(*connection_);
        result = Execute(alone, query, texts);
      }
      rows.reserve(result.size());
      for (const auto& row : result) {
        std::vector<std::string>& out = rows.emplace_back();
        // A NULL field has size 0 and arrives as an empty string, so callers cannot tell the two
        // apart.
        for (const auto& field : row) out.emplace_back(field.c_str(), field.size());
      }
    });
    return rows;
  }
  bool Usable() const override { return !broken_ && connection_->is_open(); }

 private:
  // Every failure of the database is the store's: the table answers 503 and, when the
  // connection itself went, the pool makes a new one for the next request.
  template <typename Action>
  void Guarded(Action action) {
    try {
      // The lost connection is caught first, since its exception is also a std::exception and the
      // general handler would leave the connection marked usable.
      action();
    } catch (const pqxx::broken_connection& error) {
      broken_ = true;
      work_.reset();
      throw StoreError(std::string("PostgreSQL: ") + error.what());
    } catch (const std::exception& error) {
      // PostgreSQL refuses further statements in a transaction after one has failed, so the
      // transaction is dropped at once. The connection itself remains in use.
      try {
        work_.reset();
      } catch (const std::exception&) {
        broken_ = true;
      }
      throw StoreError(std::string("PostgreSQL: ") + error.what());
    }
  }

  std::optional<pqxx::connection> connection_;
  // Declared after the connection it refers to, so that it is destroyed before it.
  std::optional<pqxx::work> work_;
  bool broken_ = false;
};

}  // namespace

std::unique_ptr<SqlConnection> ConnectPostgresql(const std::string& uri) {
  return std::make_unique<PostgresqlConnection>(uri);
}

}  // namespace table
