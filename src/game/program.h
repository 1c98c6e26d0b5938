// The program from start-up to exit.
#pragma once

#include <string_view>

// Runs the whole program; returns the exit code.
int RunQuintar();
void OpenGraphics();
[[noreturn]] void GraphicsFailure(std::string_view driver_name);
