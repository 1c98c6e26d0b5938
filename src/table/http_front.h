// The table on HTTP: cpp-httplib's server in front of the handler, with the limits a public
// server needs on what a client may send and how long it may take.
#pragma once

#include <httplib.h>

#include <atomic>
#include <functional>
#include <string>

#include "table/cross_origin.h"
#include "table/service.h"
#include "table/trusted_proxies.h"

namespace table {

// How long a kept-alive connection may wait for its next request.
inline constexpr int kKeepAliveSeconds = 5;

struct FrontOptions {
  std::string host = "127.0.0.1";
  int port = 8080;                  // 0: any free port
  std::string page_dir;             // served under /play/ when set
  std::size_t most_threads = 2048;  // connections served at once, idle ones among them
  std::size_t most_body = 64 * 1024;
  CrossOrigin origins;     // the pages of other origins answered
  TrustedProxies proxies;  // whose X-Forwarded-For names the client
  // Told of each request between its arrival whole and its answer, by the client's address and
  // port: the connections' deadlines.
  std::function<void(const std::string&, int)> answering = [](const std::string&, int) {};
  std::function<void(const std::string&, int)> answered = [](const std::string&, int) {};
};

class Front {
 public:
  Front(Service& service, const FrontOptions& options);
  // The port taken, or -1 when the address or the page's folder cannot be had.
  int Bind();
  // Serves until Stop, which any thread may call, at any time after Bind: one that comes before
  // the server listens stops it as soon as it does.
  bool Run();
  void Stop();

 private:
  httplib::Server server_;
  FrontOptions options_;
  int listening_socket_ = -1;
  std::atomic<bool> ended_{false};
};

}  // namespace table
