/*
 * Swaps the stderr descriptor for /dev/null and back through a saved duplicate; if either cannot
 * be had, stderr stays as it was.
 */
#include "platform/desktop/sdl/quiet_stderr.h"

#include <fcntl.h>
#include <unistd.h>

namespace sdl {

QuietStderr::QuietStderr() : saved_(dup(STDERR_FILENO)) {
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  if (null >= 0) close(null);
}

QuietStderr::~QuietStderr() {
  if (saved_ < 0) return;
  dup2(saved_, STDERR_FILENO);
  close(saved_);
}

}  // namespace sdl
