// Slow clients: every connection must bring a whole request (its headers and body) within a
// time from its start or from its last answer, or it is cut off. The HTTP library bounds each
// read alone, so a client sending a byte a second would keep its thread for as long as it liked.
//
// The library accepts its connections itself and offers no hook there; this program's own
// accept() and accept4() take the C library's place (the library calls them through the dynamic
// linker) and note each connection, and a watcher thread shuts down those past their time.
#pragma once

#include <chrono>
#include <string>

namespace table::deadlines {

// From now on, connections are watched: a request must come whole within `request` of the
// connection's start, or of its last answer plus `keep_alive`.
void Watch(std::chrono::milliseconds request, std::chrono::milliseconds keep_alive);

// The request from this client's address and port has come whole, and is being answered: no
// time runs for it until its answer is written.
void Answering(const std::string& address, int port);
void Answered(const std::string& address, int port);

}  // namespace table::deadlines
