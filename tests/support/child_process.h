// Runs part of a test in a forked child, for what the test process itself must survive: a
// resource limit, a crash, the end of the program.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/process.h"

struct ChildEnd {
  bool exited = false;  // else killed by a signal
  int code = 0;         // the exit code or the signal number
};

// `body` returns the child's exit code; a process::Exit on the way ends it with that code.
template <typename Body>
ChildEnd RunInChild(Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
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
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return {false, -1};
  if (WIFEXITED(status)) return {true, WEXITSTATUS(status)};
  return {false, WIFSIGNALED(status) ? WTERMSIG(status) : -1};
}
