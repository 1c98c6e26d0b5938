// The real quintar-table as a process of the test's: started on a free port of 127.0.0.1 with
// the test's options, its log in a file, stopped (or killed) at the end, when a server that ends
// otherwise than cleanly fails the test.
#pragma once

#include <httplib.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace table_test {

class RunningServer {
 public:
  // `arguments` after --listen 127.0.0.1:0; `file_size_limit` (bytes) bounds every file it
  // writes, as a full disk would, when not 0.
  RunningServer(const std::string& log_file, std::vector<std::string> arguments,
                long file_size_limit = 0);
  ~RunningServer();
  RunningServer(const RunningServer&) = delete;
  RunningServer& operator=(const RunningServer&) = delete;

  int Port() const { return port_; }
  // A client of its own for each caller; one per thread.
  std::unique_ptr<httplib::Client> Client() const;
  void Kill();  // SIGKILL, as a crash
  bool Running() const;

 private:
  std::string log_file_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// "?name=..." with the name percent-encoded.
std::string SubmitPath(const std::string& name, const std::vector<std::string>& tokens = {});

}  // namespace table_test
