#include "platform/sdl/frame_loop.h"

#include <SDL.h>

#include <thread>

#include "platform/sdl/window_events.h"

namespace sdl {

void FrameLoop::Turn() {
  // A plain sleep, not SDL's wait for events: SDL wakes such a wait by sending an X event to the
  // window, which may just have been destroyed when the game ends, and Xlib then ends the
  // program with its own error.
  std::this_thread::sleep_until(frame_due_);
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) HandleEvent(event, window_);
  if (!window_.IsOpen()) return;
  window_.PresentIfChanged();
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double, std::milli>(window_.FramePeriodMilliseconds()));
  const Clock::time_point now = Clock::now();
  frame_due_ += period;
  // After a stall the frames start afresh instead of catching up in a burst.
  if (frame_due_ <= now) frame_due_ = now + period;
}

}  // namespace sdl
