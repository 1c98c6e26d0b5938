// How the sound device's clock runs against ours, learnt from the moments it asks for samples:
// a device plays its samples at its own pace (SDL's disk driver asks for 256 samples every
// 5.2 ms, not every 5.8), and each call comes a little early or late on a busy machine. A line
// fitted through the last calls gives both the pace and where on our clock the device is now,
// without the jitter of any one call. Pure and without SDL, so that the tests can check it
// without a sound device.
#pragma once

#include <cstddef>
#include <deque>

namespace sdl {

class DeviceClock {
 public:
  // Calls the line is fitted through: about a third of a second of buffers.
  static constexpr std::size_t kWindow = 64;
  // Before this many, the device's pace is not known yet: the one it had before stands (at the
  // first opening the nominal one).
  static constexpr std::size_t kFewest = 8;
  // A gap this long between calls is a stall (the program was stopped, the device restarted):
  // the calls before it say nothing of the pace after it. In microseconds.
  static constexpr double kStall = 100'000;

  explicit DeviceClock(double nominal_microseconds_per_sample)
      : nominal_(nominal_microseconds_per_sample), known_pace_(nominal_microseconds_per_sample) {}

  struct Reading {
    double moment;                   // where on our clock the device stands at this call
    double microseconds_per_sample;  // how long one of its samples lasts on our clock
  };

  // The device asks at `now` (microseconds on our clock) for the next `count` samples.
  Reading Asked(double now, int count) {
    if (!calls_.empty() && now - calls_.back().at > kStall) Restart();
    calls_.push_back({samples_, now});
    if (calls_.size() > kWindow) calls_.pop_front();
    samples_ += count;
    Reading reading{now, known_pace_};
    if (calls_.size() < kFewest) return reading;
    // Least squares of the moment over the samples asked for before it, relative to the
    // oldest call so that the sums keep their precision.
    const Call& first = calls_.front();
    double mean_samples = 0;
    double mean_at = 0;
    for (const Call& call : calls_) {
      mean_samples += call.samples - first.samples;
      mean_at += call.at - first.at;
    }
    const auto n = static_cast<double>(calls_.size());
    mean_samples /= n;
    mean_at /= n;
    double spread = 0;
    double together = 0;
    for (const Call& call : calls_) {
      const double s = call.samples - first.samples - mean_samples;
      spread += s * s;
      together += s * (call.at - first.at - mean_at);
    }
    const double pace = together / spread;
    // A device that seems to play at under half or over twice its rate is a stall being learnt.
    if (!(pace > nominal_ / 2 && pace < nominal_ * 2)) return reading;
    reading.microseconds_per_sample = pace;
    known_pace_ = pace;
    reading.moment =
        first.at + mean_at + pace * (calls_.back().samples - first.samples - mean_samples);
    return reading;
  }

  // The device has stopped, or stalled: its calls so far say nothing of where it stands at the
  // next; its pace it keeps.
  void Restart() {
    calls_.clear();
    samples_ = 0;
  }

 private:
  struct Call {
    double samples;  // asked for before this call
    double at;
  };

  double nominal_;
  double known_pace_;
  std::deque<Call> calls_;
  double samples_ = 0;
};

}  // namespace sdl
