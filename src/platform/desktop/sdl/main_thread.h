// The game thread's requests to the main thread, which alone may touch SDL video. Each request
// blocks the game thread until the main thread has served it.
#pragma once

#include <optional>
#include <string>

namespace sdl {

enum class Request { kRegisterDriver, kOpen, kClose };

// SDL keeps its error text per thread, so the main thread sends it along.
struct Reply {
  int result = 0;
  std::string message;
};

// Game thread: hands `request` to the main thread and returns its reply.
Reply AskMainThread(Request request);
// Game thread, last: lets the main thread finish.
void GameEnded();

// Main thread: the waiting request, if any, without waiting.
std::optional<Request> TakeRequest();
// Main thread: waits for a request; nullopt once the game has ended.
std::optional<Request> WaitForRequest();
// Main thread: the reply to the request taken last, which releases the game thread.
void Answer(Reply reply);
bool GameHasEnded();

}  // namespace sdl
