#include "platform/desktop/term/signal_thread.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <thread>

#include "platform/desktop/term/tty_mode.h"
#include "platform/player/console/console_session.h"
#include "platform/quit.h"

namespace signal_thread {
namespace {

sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT}) {
    sigaddset(&set, signal);
  }
  return set;
}

struct Thread {
  std::thread thread;
  std::atomic<bool> stopping{false};
};

// Never destroyed: a joinable thread must not meet its destructor at exit.
Thread& TheThread() {
  static Thread& thread = *new Thread;
  return thread;
}

// Ctrl+Z: the shell gets its terminal back as it left it, and the game gets raw mode again
// when it is continued.
void Suspend() {
  console_session::Leave();
  tty_mode::Suspend();
  // SIGTSTP's own default action, not SIGSTOP: the system drops it where no shell could ever
  // continue the game (its terminal's own command, as a desktop entry starts it). Sent to this
  // thread and let through here alone, the stop takes it before the unblocking returns: sent to
  // the process, some other thread might take it while this one goes on to raw mode too early.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  pthread_kill(pthread_self(), SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  tty_mode::Resume();
  console_session::Return();
}

void Handle(int signal) {
  switch (signal) {
    case SIGTSTP:
      Suspend();
      break;
    case SIGCONT:
      // Continued after a stop that was not ours (kill -STOP): the shell may have changed the mode.
      tty_mode::Resume();
      break;
    default:
      quit::Request();
  }
}

void Loop() {
  const sigset_t set = HandledSignals();
  Thread& t = TheThread();
  for (;;) {
    int signal = 0;
    if (sigwait(&set, &signal) != 0) continue;
    if (t.stopping.load(std::memory_order_acquire)) return;
    Handle(signal);
  }
}

}  // namespace

void BlockSignals() {
  const sigset_t set = HandledSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

void Start() {
  TheThread().thread = std::thread(Loop);
}

void Stop() {
  Thread& t = TheThread();
  if (!t.thread.joinable()) return;
  t.stopping.store(true, std::memory_order_release);
  // SIGCONT is harmless to a running process and is one of the signals the thread waits for.
  pthread_kill(t.thread.native_handle(), SIGCONT);
  t.thread.join();
}

}  // namespace signal_thread
