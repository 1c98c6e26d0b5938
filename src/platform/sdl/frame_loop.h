// The window's side of the main loop: handle events as they come, and once per display frame
// present the screen if it changed. The game thread cannot wake an SDL wait, so the loop looks
// for changes once per frame and sleeps in between.
#pragma once

#include <chrono>

#include "platform/sdl/window.h"

namespace sdl {

class FrameLoop {
 public:
  explicit FrameLoop(Window& window) : window_(window) {}

  // The next frame is due at once: for a window that has just opened.
  void Restart() { frame_due_ = Clock::now(); }

  // Waits for events until the next frame is due, handling each one, then presents that frame
  // when the screen changed. Returns early after events, so that the caller can look at its own
  // work, at the latest when the frame is done.
  void Turn();

 private:
  using Clock = std::chrono::steady_clock;

  Window& window_;
  Clock::time_point frame_due_ = Clock::now();
};

}  // namespace sdl
