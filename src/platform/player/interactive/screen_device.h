// What the window or the page's canvas does for the graphics calls: each backend a player plays
// on defines these three. The graphics calls keep their results and messages (graphics.cpp).
#pragma once

#include <string>

namespace screen_device {

// The old graphics error codes a failure is told by.
inline constexpr int kDriverUnavailable = -2;  // no screen can be shown at all
inline constexpr int kScreenUnavailable = -3;  // the screen could not be opened

struct Outcome {
  int result = 0;       // 0, or one of the codes above
  std::string message;  // what went wrong, in the system's words
};

// Makes the screen possible: starts the display, or asks the page whether it can draw.
Outcome Register();
// Shows the screen. Only called once Register succeeded.
Outcome Open();
// Takes the open screen away.
void Close();

}  // namespace screen_device
