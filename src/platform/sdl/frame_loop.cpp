#include "platform/sdl/frame_loop.h"

#include <SDL.h>

#include <cmath>

#include "platform/sdl/window_events.h"

namespace sdl {

void FrameLoop::Turn() {
  const std::chrono::duration<double, std::milli> left = frame_due_ - Clock::now();
  // Rounded up: a wait that ends a little early would only come round again at once.
  const int timeout_ms = left.count() > 0 ? static_cast<int>(std::ceil(left.count())) : 0;
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, timeout_ms) != 0) {
    do {
      HandleEvent(event, window_);
    } while (SDL_PollEvent(&event) != 0);
  }
  const Clock::time_point now = Clock::now();
  if (now < frame_due_ || !window_.IsOpen()) return;
  window_.PresentIfChanged();
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double, std::milli>(window_.FramePeriodMilliseconds()));
  frame_due_ += period;
  // After a stall the frames start afresh instead of catching up in a burst.
  if (frame_due_ <= now) frame_due_ = now + period;
}

}  // namespace sdl
