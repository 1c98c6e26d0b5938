// Everything runs on the calling thread.
#include "platform/run.h"

#include "platform/process.h"

namespace platform {

int Run(GameEntry game) {
  return process::RunToExitCode(game);
}

}  // namespace platform
