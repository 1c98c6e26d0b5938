// Runs part of a test in a forked child, for what the test process itself must survive: a
// resource limit, a crash, the end of the program, another player's run beside this one.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "platform/process.h"

struct ChildEnd {
  bool exited = false;  // else killed by a signal
  int code = 0;         // the exit code or the signal number
};

// A child running `body` while the test goes on; `body` returns the child's exit code, and a
// process::Exit on the way ends it with that code. A child still running at the end is killed.
class Child {
 public:
  template <typename Body>
  explicit Child(Body body) : pid_(::fork()) {
    if (pid_ != 0) return;
    int code = 0;
    try {
      code = body();
    } catch (const process::ExitRequest& exit) {
      code = exit.code;
    } catch (...) {
      code = 255;
    }
    std::_Exit(code);
  }
  ~Child() {
    if (!end_ && pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t Pid() const { return pid_; }

  // How it ended, once it has; nothing while it runs.
  std::optional<ChildEnd> Ended() {
    if (!end_) Reap(WNOHANG);
    return end_;
  }
  ChildEnd Wait() {
    if (!end_) Reap(0);
    return end_.value_or(ChildEnd{false, -1});
  }
  // Waits at most `limit`; a child still running then is killed and reported as killed.
  ChildEnd WaitAtMost(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!Ended() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!end_) ::kill(pid_, SIGKILL);
    return Wait();
  }

 private:
  void Reap(int options) {
    int status = 0;
    const pid_t got = pid_ < 0 ? -1 : ::waitpid(pid_, &status, options);
    if (got == 0) return;
    if (got != pid_) {
      end_ = ChildEnd{false, -1};
    } else if (WIFEXITED(status)) {
      end_ = ChildEnd{true, WEXITSTATUS(status)};
    } else {
      end_ = ChildEnd{false, WIFSIGNALED(status) ? WTERMSIG(status) : -1};
    }
  }

  pid_t pid_;
  std::optional<ChildEnd> end_;
};

// Runs `body` in a child and waits for its end.
template <typename Body>
ChildEnd RunInChild(Body body) {
  return Child(body).Wait();
}
