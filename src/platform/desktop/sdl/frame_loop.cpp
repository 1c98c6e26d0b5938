#include "platform/desktop/sdl/frame_loop.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <ctime>

#include "platform/desktop/sdl/wake_up.h"
#include "platform/desktop/sdl/window_events.h"
#include "platform/desktop/system/wake_on_time.h"

namespace sdl {

void FrameLoop::Restart() {
  // A change is presented a fraction of a millisecond after it was drawn, and on a busy machine
  // the wake-up for that would otherwise wait behind other processes' turns.
  wake_on_time::Ask();
  beat_ = Clock::now();
  presented_ = Clock::time_point::min();
  due_.reset();
}

FrameLoop::Clock::duration FrameLoop::FramePeriod() const {
  return std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double, std::milli>(window_.FramePeriodMilliseconds()));
}

FrameLoop::Clock::time_point FrameLoop::NextFrame(Clock::time_point now) const {
  if (presented_ == Clock::time_point::min()) return now;
  const Clock::duration period = FramePeriod();
  const Clock::time_point earliest = std::max(now, presented_ + period);
  const auto frames = (earliest - beat_ + period - Clock::duration(1)) / period;
  return beat_ + std::max<Clock::rep>(frames, 0) * period;
}

FrameLoop::Clock::time_point FrameLoop::EarliestFrame(Clock::time_point now) const {
  if (presented_ == Clock::time_point::min()) return now;
  return std::max(now, presented_ + FramePeriod());
}

FrameLoop::Clock::time_point FrameLoop::DrawingShown(Clock::time_point now) const {
  // The game ends every drawing by waiting, a pause or a key, within microseconds; under a busy
  // machine's load it may be put aside in the middle of one. A drawing it does not end soon is
  // shown a frame after it began, as far as it has got.
  if (!due_) return presented_ == Clock::time_point::min() ? now : now + FramePeriod();
  return *due_;
}

void FrameLoop::Turn() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) HandleEvent(event, window_);
  if (!window_.IsOpen()) return;
  if (window_.NeedsPresent()) {
    // Presenting on the beat, as an always-running loop would, rather than at the first line
    // of a drawing: a frame then rarely shows a piece half moved. Without a beat, the beat only
    // makes every change late, by half a frame on average.
    const Clock::time_point now = Clock::now();
    if (!window_.DrawnByTheCpu()) {
      if (!due_) due_ = NextFrame(now);
    } else {
      due_ = DrawingShown(now);
      if (wake_up::TakeDrawingDone()) due_ = std::min(*due_, EarliestFrame(now));
    }
    if (now < *due_) {
      Sleep(*due_);
      return;
    }
    due_.reset();
    // What is shown now is whole as far as the game has waited; the next drawing waits anew.
    wake_up::TakeDrawingDone();
    window_.PresentIfChanged();
    presented_ = now;
  }
  wake_up::OnNextScreenChange();
  // A change between the look above and the watch set just now would ring no more.
  if (window_.NeedsPresent() || window_.EventsQueued()) return;
  Sleep(std::nullopt);
}

void FrameLoop::Sleep(std::optional<Clock::time_point> until) {
  std::array<pollfd, 2> watched{
      {{wake_up::Descriptor(), POLLIN, 0}, {window_.EventDescriptor(), POLLIN, 0}}};
  // A video driver without a descriptor to watch has its events looked for once a frame.
  if (watched[1].fd < 0 && !until) until = Clock::now() + FramePeriod();
  timespec timeout{};
  if (until) {
    const auto left = std::max(*until - Clock::now(), Clock::duration::zero());
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    timeout.tv_sec = static_cast<std::time_t>(seconds.count());
    timeout.tv_nsec = static_cast<long>(std::chrono::nanoseconds(left - seconds).count());
  }
  const nfds_t count = watched[1].fd < 0 ? 1 : 2;
  ppoll(watched.data(), count, until ? &timeout : nullptr, nullptr);
  wake_up::Clear();
}

}  // namespace sdl
