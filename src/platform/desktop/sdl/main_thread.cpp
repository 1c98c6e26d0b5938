/*
 * Passes one request at a time from the game thread to the main thread through a mailbox under one
 * mutex. AskMainThread posts and waits, TakeRequest or WaitForRequest marks the request taken, and
 * Answer releases the caller. Posting signals both the condition variable and wake_up, since the
 * main thread may be sleeping on either.
 */
#include "platform/desktop/sdl/main_thread.h"

#include <condition_variable>
#include <mutex>
#include <utility>

#include "platform/desktop/sdl/wake_up.h"

namespace sdl {
namespace {

struct Mailbox {
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<Request> request;
  // The request stays stored until its answer is collected; this flag keeps it from being served
  // twice meanwhile.
  bool taken = false;
  std::optional<Reply> answer;
  bool game_ended = false;
};

Mailbox& TheMailbox() {
  static Mailbox mailbox;
  return mailbox;
}

}  // namespace

Reply AskMainThread(Request request) {
  Mailbox& m = TheMailbox();
  std::unique_lock lock(m.mutex);
  m.request = request;
  m.taken = false;
  m.answer.reset();
  m.changed.notify_all();
  wake_up::Ring();
  m.changed.wait(lock, [&] { return m.answer.has_value(); });
  m.request.reset();
  return *std::exchange(m.answer, std::nullopt);
}

void GameEnded() {
  Mailbox& m = TheMailbox();
  {
    std::lock_guard lock(m.mutex);
    m.game_ended = true;
  }
  m.changed.notify_all();
  wake_up::Ring();
}

std::optional<Request> TakeRequest() {
  Mailbox& m = TheMailbox();
  std::lock_guard lock(m.mutex);
  if (!m.request || m.taken) return std::nullopt;
  m.taken = true;
  return m.request;
}

std::optional<Request> WaitForRequest() {
  Mailbox& m = TheMailbox();
  std::unique_lock lock(m.mutex);
  m.changed.wait(lock, [&] { return (m.request && !m.taken) || m.game_ended; });
  // A request still waiting is served even if the game has ended; nullopt means only the end was
  // left.
  if (!m.request || m.taken) return std::nullopt;
  m.taken = true;
  return m.request;
}

void Answer(Reply reply) {
  Mailbox& m = TheMailbox();
  {
    std::lock_guard lock(m.mutex);
    m.answer = std::move(reply);
  }
  m.changed.notify_all();
}

bool GameHasEnded() {
  Mailbox& m = TheMailbox();
  std::lock_guard lock(m.mutex);
  return m.game_ended;
}

}  // namespace sdl
