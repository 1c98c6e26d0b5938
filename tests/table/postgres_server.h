// A real PostgreSQL 15 of the tests' own: a fresh cluster in a scratch folder, listening on a
// Unix socket there and on no network address. PostgreSQL refuses to run as root, so a test run
// as root (CI) runs it as the unprivileged user nobody, in a folder nobody owns.
#pragma once

#include <filesystem>
#include <string>

namespace table_test {

class PostgresServer {
 public:
  PostgresServer();
  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  // A new, empty database on the server, as the table's --database takes it.
  std::string NewDatabase();
  // Stops the server at once (as a crash would), and starts it again on the same files.
  void Stop();
  void Start();

 private:
  // Runs a PostgreSQL program as the server's user; false when it fails.
  bool Run(const std::string& command) const;
  std::string UriOf(const std::string& database) const;

  std::filesystem::path folder_;
  int databases_ = 0;
};

// The one server of the test program, started at its first use and stopped at the end.
PostgresServer& SharedPostgres();

}  // namespace table_test
