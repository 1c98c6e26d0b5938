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

// Every signal whose own action would end the game where it stands, with the terminal raw and
// nothing saved, is a quit: those of the terminal and of kill, and the ones a program or a timer
// may send (SIGUSR1, SIGALRM...), the real-time ones among them. Ctrl+Z and its continue too.
sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGUSR1, SIGUSR2,
                           SIGALRM, SIGVTALRM, SIGPROF, SIGPOLL, SIGSTKFLT, SIGPWR}) {
    sigaddset(&set, signal);
  }
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&set, signal);
  return set;
}

// The signals of a fault (and those sent to make a core of it) still end the game as they would,
// the terminal given back first.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL,  SIGFPE,
                                 SIGABRT, SIGSYS, SIGTRAP, SIGXCPU};
struct sigaction previous_actions[NSIG];

void RestoreAndFault(int signal, siginfo_t* info, void*) {
  tty_mode::RestoreFromSignal();
  sigaction(signal, &previous_actions[signal], nullptr);
  // A fault of the code comes again when the handler returns, now to the action before; one sent
  // by another process is sent again.
  if (info == nullptr || info->si_code <= 0) raise(signal);
}

void RestoreTheTerminalOnFaults() {
  struct sigaction action {};
  action.sa_sigaction = RestoreAndFault;
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (const int signal : kFaultSignals) sigaction(signal, &action, &previous_actions[signal]);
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
  // A file-size limit (ulimit -f) makes a write past it fail with EFBIG, which the save's retry
  // prompt answers, instead of killing the game in the middle of its save.
  signal(SIGXFSZ, SIG_IGN);
  RestoreTheTerminalOnFaults();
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
