// Everything runs on the calling thread.
#include "platform/run.h"

#include "platform/process.h"

namespace platform {

int Run(const GameEntry& game) {
  return process::RunToExitCode(game);
}

}  // namespace platform
