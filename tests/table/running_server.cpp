#include "running_server.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace table_test {
namespace {

// The longest a server is given to start, or to end when told to.
constexpr auto kLongestWait = std::chrono::seconds(60);

std::string LogText(const std::string& log_file) {
  std::ifstream file(log_file);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

RunningServer::RunningServer(const std::string& log_file, std::vector<std::string> arguments,
                             long file_size_limit)
    : log_file_(log_file) {
  arguments.insert(arguments.begin(), {QUINTAR_TABLE_BINARY, "--listen", "127.0.0.1:0"});
  pid_ = fork();
  if (pid_ == 0) {
    const int log = open(log_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(log, 2);
    if (file_size_limit != 0) {
      const rlimit limit{static_cast<rlim_t>(file_size_limit),
                         static_cast<rlim_t>(file_size_limit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // The log's listening line names the port taken. A sanitized server on a busy machine of two
  // cores may take seconds to come up: the bound is for one that never does.
  const std::string listening = "listening on http://127.0.0.1:";
  const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string log = LogText(log_file);
    if (const std::size_t at = log.find(listening); at != std::string::npos) {
      port_ = std::stoi(log.substr(at + listening.size()));
      return;
    }
    if (!Running()) throw std::runtime_error("the server ended at its start: see " + log_file);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Kill();
  throw std::runtime_error("the server did not start: see " + log_file);
}

RunningServer::~RunningServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // Stopped, it ends cleanly: a sanitizer's report of the server's, which it writes to its log,
  // ends it otherwise. One that does not end is a fault of its own, told here rather than as
  // the test's running out of time.
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      Kill();
      ADD_FAILURE() << "the server did not end on SIGTERM; its log:\n" << LogText(log_file_);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
  ADD_FAILURE() << "the server ended with status " << status << "; its log:\n"
                << LogText(log_file_);
}

bool RunningServer::Running() const {
  return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0;
}

void RunningServer::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::unique_ptr<httplib::Client> RunningServer::Client() const {
  auto client = std::make_unique<httplib::Client>("127.0.0.1", port_);
  client->set_connection_timeout(5, 0);
  client->set_read_timeout(30, 0);
  return client;
}

std::string SubmitPath(const std::string& name, const std::vector<std::string>& tokens) {
  std::string path = "/api/records?name=" + httplib::detail::encode_query_param(name);
  for (const std::string& token : tokens) path += "&token=" + token;
  return path;
}

}  // namespace table_test
