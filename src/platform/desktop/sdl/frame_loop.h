// The window's side of the main loop: handle the events that came, present the screen when it
// changed, at most once per display frame, and otherwise sleep until an event, a change of the
// screen or a request of the game wakes the thread. A graphics card's renderer presents on the
// frame's beat; a window the processor draws, which has no beat to keep, as soon as the game has
// ended its drawing by waiting (wake_up.h).
#pragma once

#include <chrono>
#include <optional>

#include "platform/desktop/sdl/window.h"

namespace sdl {

class FrameLoop {
 public:
  explicit FrameLoop(Window& window) : window_(window) {}

  // The beat starts now: for a window that has just opened, which presents at once.
  void Restart();

  // Handles the events that came and presents the screen if it changed and its frame is due,
  // then sleeps until there is more to do (wake_up.h).
  void Turn();

 private:
  using Clock = std::chrono::steady_clock;

  Clock::duration FramePeriod() const;
  // The first frame of the beat at or after `now` that comes a whole period after the last one
  // presented; `now` for the first frame.
  Clock::time_point NextFrame(Clock::time_point now) const;
  // `now`, or a whole period after the last present; `now` for the first frame.
  Clock::time_point EarliestFrame(Clock::time_point now) const;
  // When a drawing that began by `now` is shown though the game has not ended it by waiting.
  Clock::time_point DrawingShown(Clock::time_point now) const;
  void Sleep(std::optional<Clock::time_point> until);

  Window& window_;
  Clock::time_point beat_ = Clock::now();
  Clock::time_point presented_ = Clock::time_point::min();
  // The frame that will show the changes waiting, once they are seen.
  std::optional<Clock::time_point> due_;
};

}  // namespace sdl
