// Quit requests: closing the window, SIGINT, SIGTERM or SIGHUP. The game sees one at its next key
// poll, key read or pause, as a thrown QuitRequest, for as long as the request stands.
#pragma once

namespace quit {

struct QuitRequest {};

// From any thread.
void Request();
bool Requested();
void ThrowIfRequested();
// Forgets a request (a fresh start for tests).
void Reset();

}  // namespace quit
