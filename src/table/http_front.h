// The table on HTTP: cpp-httplib's server in front of the handler, with the limits a public
// server needs on what a client may send and how long it may take.
#pragma once

#include <httplib.h>

#include <string>

#include "table/service.h"

namespace table {

struct FrontOptions {
  std::string host = "127.0.0.1";
  int port = 8080;                  // 0: any free port
  std::string page_dir;             // served under /play/ when set
  std::size_t most_threads = 2048;  // connections served at once, idle ones among them
  std::size_t most_body = 64 * 1024;
};

class Front {
 public:
  Front(Service& service, const FrontOptions& options);
  // The port taken, or -1 when the address or the page's folder cannot be had.
  int Bind();
  // Serves until Stop, which any thread may call.
  bool Run();
  void Stop();

 private:
  httplib::Server server_;
  FrontOptions options_;
};

}  // namespace table
