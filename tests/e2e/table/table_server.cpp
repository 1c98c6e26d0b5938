#include "table_server.h"

#include <httplib.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace e2e {

TableServer::TableServer(const std::filesystem::path& folder) : log_(folder / "table.log") {
  // A server started again in the folder must not be found at the address of the one before.
  std::filesystem::remove(log_);
  LaunchOptions options;
  options.binary = "/bin/sh";
  // Its log in a file, so that a busy server never waits for a terminal nobody reads.
  options.arguments = {"-c", "exec \"$0\" --listen 127.0.0.1:0 --database \"sqlite:$1\" 2>\"$2\"",
                       QUINTAR_TABLE_BINARY, (folder / "table.sqlite").string(), log_.string()};
  options.working_directory = folder.string();
  process_ = std::make_unique<GameProcess>(options);
  const std::string listening = "listening on http://127.0.0.1:";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline && process_->Running()) {
    const std::string log = Log();
    if (const auto at = log.find(listening);
        at != std::string::npos && log.find('/', at + listening.size()) != std::string::npos) {
      port_ = std::stoi(log.substr(at + listening.size()));
      address_ = "http://127.0.0.1:" + std::to_string(port_);
      return;
    }
    process_->WaitUntil([] { return false; }, std::chrono::milliseconds(50));
  }
}

TableServer::~TableServer() {
  if (process_->Running()) {
    process_->Signal(SIGTERM);
    if (!process_->WaitForExit(std::chrono::seconds(10))) process_->Kill();
  }
}

std::string TableServer::Log() const {
  std::ifstream file(log_);
  return {std::istreambuf_iterator<char>(file), {}};
}

std::string TableServer::Get(const std::string& path) const {
  httplib::Client client("127.0.0.1", port_);
  client.set_read_timeout(10);
  const auto answer = client.Get(path);
  if (!answer || answer->status != 200) return {};
  return answer->body;
}

}  // namespace e2e
