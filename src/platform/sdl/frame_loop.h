// The window's side of the main loop: once per display frame, handle the events that came and
// present the screen if it changed; sleep in between. The game thread cannot wake an SDL wait,
// so the loop looks for changes once per frame.
#pragma once

#include <chrono>

#include "platform/sdl/window.h"

namespace sdl {

class FrameLoop {
 public:
  explicit FrameLoop(Window& window) : window_(window) {}

  // The next frame is due at once: for a window that has just opened.
  void Restart() { frame_due_ = Clock::now(); }

  // Sleeps until the next frame is due, handles the events that came, then presents the frame
  // when the screen changed.
  void Turn();

 private:
  using Clock = std::chrono::steady_clock;

  Window& window_;
  Clock::time_point frame_due_ = Clock::now();
};

}  // namespace sdl
