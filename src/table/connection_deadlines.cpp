#include "table/connection_deadlines.h"

#include <dlfcn.h>
#include <netdb.h>
#include <sys/socket.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace table::deadlines {
namespace {

using Clock = std::chrono::steady_clock;

struct Connection {
  std::string peer;            // "address port", as the library names the client
  Clock::time_point deadline;  // max(): being answered
};

struct Watcher {
  std::mutex mutex;
  bool watching = false;
  std::chrono::milliseconds request{};
  std::chrono::milliseconds keep_alive{};
  std::map<int, Connection> connections;  // by socket
  std::map<std::string, int> sockets;     // by peer
};

// Never destroyed: the watcher thread goes on until the process ends, past the destructors of
// the statics.
Watcher& TheWatcher() {
  static Watcher* const watcher = new Watcher;
  return *watcher;
}

std::string Peer(const std::string& address, int port) {
  return address + " " + std::to_string(port);
}

// The client's address and port as the library reads them (numeric, getnameinfo).
std::string PeerOf(int socket) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return "";
  char host[NI_MAXHOST];
  char port[NI_MAXSERV];
  if (getnameinfo(reinterpret_cast<sockaddr*>(&address), length, host, sizeof host, port,
                  sizeof port, NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
    return "";
  }
  return std::string(host) + " " + port;
}

void Forget(Watcher& watcher, std::map<int, Connection>::iterator connection) {
  const auto socket = watcher.sockets.find(connection->second.peer);
  if (socket != watcher.sockets.end() && socket->second == connection->first) {
    watcher.sockets.erase(socket);
  }
  watcher.connections.erase(connection);
}

// Cuts off what is past its time, twice a second. A closed connection's socket number may
// have been taken by another socket since: its peer tells them apart.
void WatchLoop() {
  Watcher& watcher = TheWatcher();
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::lock_guard lock(watcher.mutex);
    const Clock::time_point now = Clock::now();
    for (auto connection = watcher.connections.begin(); connection != watcher.connections.end();) {
      const auto next = std::next(connection);
      if (connection->second.deadline <= now) {
        if (PeerOf(connection->first) == connection->second.peer) {
          shutdown(connection->first, SHUT_RDWR);
        }
        Forget(watcher, connection);
      }
      connection = next;
    }
  }
}

void SetDeadline(const std::string& address, int port, Clock::time_point deadline) {
  Watcher& watcher = TheWatcher();
  const std::lock_guard lock(watcher.mutex);
  const auto socket = watcher.sockets.find(Peer(address, port));
  if (socket == watcher.sockets.end()) return;
  watcher.connections.at(socket->second).deadline = deadline;
}

}  // namespace

void Watch(std::chrono::milliseconds request, std::chrono::milliseconds keep_alive) {
  Watcher& watcher = TheWatcher();
  {
    const std::lock_guard lock(watcher.mutex);
    watcher.watching = true;
    watcher.request = request;
    watcher.keep_alive = keep_alive;
  }
  std::thread(WatchLoop).detach();
}

void Answering(const std::string& address, int port) {
  SetDeadline(address, port, Clock::time_point::max());
}

void Answered(const std::string& address, int port) {
  Watcher& watcher = TheWatcher();
  SetDeadline(address, port, Clock::now() + watcher.keep_alive + watcher.request);
}

}  // namespace table::deadlines

// The library's accept, noted: Debian 12's library calls accept, newer ones accept4; both come
// here, and go on to the C library's own.
extern "C" int accept4(int listening, sockaddr* address, socklen_t* length, int flags) {
  using Accept = int (*)(int, sockaddr*, socklen_t*, int);
  static const auto c_library = reinterpret_cast<Accept>(dlsym(RTLD_NEXT, "accept4"));
  const int socket = c_library(listening, address, length, flags);
  if (socket < 0) return socket;
  auto& watcher = table::deadlines::TheWatcher();
  const std::lock_guard lock(watcher.mutex);
  if (!watcher.watching) return socket;
  const std::string peer = table::deadlines::PeerOf(socket);
  // A socket number used before belonged to a connection now closed.
  if (const auto old = watcher.connections.find(socket); old != watcher.connections.end()) {
    table::deadlines::Forget(watcher, old);
  }
  watcher.connections[socket] = {peer, std::chrono::steady_clock::now() + watcher.request};
  watcher.sockets[peer] = socket;
  return socket;
}

extern "C" int accept(int listening, sockaddr* address, socklen_t* length) {
  return accept4(listening, address, length, 0);
}
