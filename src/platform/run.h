// Starts the platform and runs the game on it; returns the process exit code.
#pragma once

#include <functional>

namespace platform {

// The game, or a replay of one: what it returns is the exit code.
using GameEntry = std::function<int()>;
int Run(const GameEntry& game);

}  // namespace platform
