// The graphics screen opened for play, and the stop when it cannot be.
#pragma once

#include <string_view>

void OpenGraphics();
[[noreturn]] void GraphicsFailure(std::string_view driver_name);
