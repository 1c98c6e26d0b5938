// The game's tone changes, each with the moment it was made, played back by the sound device a
// fixed delay later than they happened, on the device's own clock (device_clock.h). The device
// asks for samples a buffer at a time; played back this way, every tone lasts exactly as long as
// the game sounded it, also one shorter than a buffer (the landing thump lasts about 8 ms, a
// buffer 6 ms). Pure and without SDL, so that the tests can check the timing without a sound
// device.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/desktop/sdl/device_clock.h"

namespace sdl {

class ToneTimeline {
 public:
  // Changes waiting to be played; the game makes one every few milliseconds at most, so more
  // than this means the device has stopped asking, and the oldest are forgotten.
  static constexpr std::size_t kMaxPending = 256;
  // Longer than any tone the game sounds (the jingle's tones last 140 ms), in microseconds.
  static constexpr double kLongestTone = 250'000;
  // How far playback may stray from its delay before a silence puts it right, in microseconds:
  // a thump heard later than that, or a pause heard shorter, would show.
  static constexpr double kLargestDrift = 1'000;

  ToneTimeline(int sample_rate, double delay_microseconds)
      : microseconds_per_sample_(1e6 / sample_rate),
        delay_(delay_microseconds),
        clock_(microseconds_per_sample_) {}

  // The game sounds `hertz` (0 for silence) from the moment `at` (microseconds).
  void Change(int hertz, std::int64_t at) {
    if (pending_.size() >= kMaxPending) pending_.pop_front();
    pending_.push_back({hertz, static_cast<double>(at)});
  }

  // Nothing sounds and nothing is waiting to: the device may stop.
  bool Idle() const { return hertz_ == 0 && pending_.empty(); }

  // The device has stopped; its next call starts playback afresh.
  void Restart() {
    started_ = false;
    clock_.Restart();
  }

  // The device could not play what is waiting: it is dropped, and the speaker is silent.
  void Forget() {
    pending_.clear();
    hertz_ = 0;
    Restart();
  }

  // The tones of the next `count` samples, asked for at the moment `now`: calls
  // play(hertz, samples) for each run of samples in one tone, in order.
  template <class Play>
  void Render(std::int64_t now, int count, Play play) {
    const DeviceClock::Reading heard = clock_.Asked(static_cast<double>(now), count);
    microseconds_per_sample_ = heard.microseconds_per_sample;
    const double due = heard.moment - delay_;
    const double buffer = count * microseconds_per_sample_;
    const double behind = due - next_sample_at_;
    if (!started_) {
      // A device that has just opened plays from the first change on, however long opening
      // took, so that the tone it was opened for keeps its whole length.
      next_sample_at_ = pending_.empty() ? due : std::min(due, pending_.front().at);
    } else if (std::abs(behind) > kLongestTone) {
      // After a stall longer than any tone (the program was stopped, say), playback starts
      // afresh with the tone in force.
      next_sample_at_ = due;
    } else if (std::abs(behind) > kLargestDrift && hertz_ == 0) {
      // Playback follows the device's clock as it is learnt, and strays while that is learnt
      // anew; it is put right only while it is silent, so that no tone loses or gains any of its
      // length. Falling behind, it skips silence up to the next change at most.
      next_sample_at_ = behind > 0 && !pending_.empty() ? std::min(due, pending_.front().at) : due;
    }
    started_ = true;
    int done = 0;
    while (done < count) {
      const double at = next_sample_at_ + done * microseconds_per_sample_;
      while (!pending_.empty() && pending_.front().at <= at) {
        hertz_ = pending_.front().hertz;
        pending_.pop_front();
      }
      int run = count - done;
      if (!pending_.empty()) {
        const double until = (pending_.front().at - at) / microseconds_per_sample_;
        run = std::min(run, std::max(1, static_cast<int>(std::ceil(until))));
      }
      play(hertz_, run);
      done += run;
    }
    next_sample_at_ += buffer;
  }

 private:
  struct ToneChange {
    int hertz;
    double at;
  };

  double microseconds_per_sample_;  // on our clock, as the device plays them
  double delay_;
  DeviceClock clock_;
  std::deque<ToneChange> pending_;
  int hertz_ = 0;
  bool started_ = false;
  double next_sample_at_ = 0;  // the game's moment that the next sample plays
};

}  // namespace sdl
