// Starts the platform and runs the game on it; returns the process exit code.
#pragma once

namespace platform {

using GameEntry = int (*)();
int Run(GameEntry game);

}  // namespace platform
