// quintar-table: the world table's server.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <thread>

#include "exit_code.h"
#include "table/connection_deadlines.h"
#include "table/http_front.h"
#include "table/options.h"
#include "table/service.h"
#include "table/store.h"

namespace {

std::string CheckerBesideUs() {
  std::error_code error;
  const std::filesystem::path us = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path beside = us.parent_path() / "quintar-table-check";
  if (std::filesystem::exists(beside, error)) return beside;
  // Installed: the program in /usr/bin, its checker with the package's other parts.
  return us.parent_path().parent_path() / "lib/quintar-table/quintar-table-check";
}

}  // namespace

int main(int argc, char* argv[]) {
  const auto parsed = table::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (const auto* error = std::get_if<std::string>(&parsed)) {
    std::cerr << "quintar-table: " << *error << "\n" << table::kUsage;
    return kExitRefused;
  }
  table::Options options = std::get<table::Options>(parsed);
  if (options.help) {
    std::cout << table::kUsage;
    return 0;
  }
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  if (options.checks == 0) options.checks = cores;
  if (options.check_queue == 0) options.check_queue = 4 * options.checks;
  if (options.checker.empty()) options.checker = CheckerBesideUs();
  if (access(options.checker.c_str(), X_OK) != 0) {
    std::cerr << "quintar-table: the record checker " << options.checker << " cannot be run\n";
    return 1;
  }

  // The signals are taken by a thread of their own, which stops the server; a client that goes
  // away mid-answer is no signal.
  sigset_t stopping;
  sigemptyset(&stopping);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stopping, signal);
  pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  // A file that may grow no more (a limit on its size) is a failed write, answered 503.
  std::signal(SIGXFSZ, SIG_IGN);

  std::unique_ptr<table::Store> store;
  try {
    store = table::OpenStore(options.database);
  } catch (const table::StoreError& error) {
    std::cerr << "quintar-table: " << error.what() << "\n";
    return 1;
  }
  const table::RecordChecker checker(options.checker, options.limits);
  table::CheckSlots slots(options.checks, options.check_queue);
  table::RateLimiter limiter(options.rate);
  table::Metrics metrics;
  table::Service service(*store, checker, slots, limiter, metrics,
                         {options.page_url, [] { return std::int64_t{std::time(nullptr)}; }});
  options.front.most_body = options.limits.most_bytes;
  // A whole request within its time from the connection's start, or from the end of the
  // kept-alive connection's wait for its next one.
  table::deadlines::Watch(std::chrono::seconds(options.request_seconds),
                          std::chrono::seconds(table::kKeepAliveSeconds));
  options.front.answering = table::deadlines::Answering;
  options.front.answered = table::deadlines::Answered;
  table::Front front(service, options.front);
  const int port = front.Bind();
  if (port < 0) {
    std::cerr << "quintar-table: cannot listen on " << options.front.host << ":"
              << options.front.port << "\n";
    return 1;
  }
  const bool v6 = options.front.host.find(':') != std::string::npos;
  std::cerr << "quintar-table: listening on http://" << (v6 ? "[" : "") << options.front.host
            << (v6 ? "]" : "") << ":" << port << "/\n";
  std::thread signals([&] {
    int signal = 0;
    sigwait(&stopping, &signal);
    front.Stop();
  });
  const bool served = front.Run();
  // Stopped by a signal: the signal thread has ended. Otherwise wake it to end.
  if (signals.joinable()) {
    pthread_kill(signals.native_handle(), SIGTERM);
    signals.join();
  }
  return served ? 0 : 1;
}
