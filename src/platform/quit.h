// Quit requests: closing the window, SIGINT, SIGTERM or SIGHUP. The game sees one at its next key
// poll, key read or pause, as a thrown QuitRequest, for as long as the request stands.
#pragma once

#include <chrono>

namespace quit {

struct QuitRequest {};

// From any thread.
void Request();
bool Requested();
void ThrowIfRequested();
// Sleeps until `deadline` or until a quit is requested, whichever comes first; a request wakes
// the sleep at once. True when a quit has been requested.
bool SleepUntil(std::chrono::steady_clock::time_point deadline);
// Forgets a request (a fresh start for tests).
void Reset();

}  // namespace quit
