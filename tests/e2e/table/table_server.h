// The world table's server of the build, started for a test on a free port of 127.0.0.1 with its
// database in the test's folder, and ended with the test.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "game_process.h"

namespace e2e {

class TableServer {
 public:
  explicit TableServer(const std::filesystem::path& folder);
  ~TableServer();
  TableServer(const TableServer&) = delete;
  TableServer& operator=(const TableServer&) = delete;

  // "http://127.0.0.1:PORT", or empty when the server did not start (its log says why).
  const std::string& Address() const { return address_; }
  int Port() const { return port_; }
  std::string Log() const;

  // A GET of the server's, its body; empty when it did not answer 200.
  std::string Get(const std::string& path) const;

 private:
  std::filesystem::path log_;
  std::unique_ptr<GameProcess> process_;
  std::string address_;
  int port_ = 0;
};

}  // namespace e2e
