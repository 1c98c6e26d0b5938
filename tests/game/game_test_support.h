// Helpers for the game-flow tests: keys typed while the game runs, the pauses it took, and
// pictures of the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "case_name.h"
#include "platform/headless/headless.h"
#include "platform/screen.h"

// Runs a test's callback at every key poll and read of the game, so that a test can type keys
// "during" a pause or watch the game at the moment it asks for a key.
class Typist {
 public:
  explicit Typist(std::function<void()> at_keyboard) {
    Current() = std::move(at_keyboard);
    headless::OnKeyboardCall(&AtKeyboard);
  }
  ~Typist() {
    headless::OnKeyboardCall(nullptr);
    Current() = nullptr;
  }
  Typist(const Typist&) = delete;
  Typist& operator=(const Typist&) = delete;

 private:
  static std::function<void()>& Current() {
    static std::function<void()> callback;
    return callback;
  }
  static void AtKeyboard() {
    if (Current()) Current()();
  }
};

// Every busy-loop run so far as (passes, inner iterations).
using BusyRun = std::pair<std::int32_t, std::uint16_t>;
inline std::vector<BusyRun> BusyRuns() {
  std::vector<BusyRun> runs;
  for (const headless::BusyCall& call : headless::BusyCalls())
    runs.emplace_back(call.passes, call.inner);
  return runs;
}

// The busy-loop run of a pause of `count`: six passes of 300 iterations per count.
inline BusyRun PauseOf(std::int32_t count) {
  return {count * 6, 300};
}
inline std::uint64_t IterationsOf(std::int32_t count) {
  return static_cast<std::uint64_t>(count) * 1800;
}

struct Tone {
  int hertz;
  std::uint64_t at_iteration;
  friend bool operator==(const Tone&, const Tone&) = default;
};
inline std::vector<Tone> Tones() {
  std::vector<Tone> tones;
  for (const headless::ToneEvent& e : headless::ToneEvents())
    tones.push_back({e.hertz, e.at_iteration});
  return tones;
}

inline screen::Pixels ScreenPixels() {
  screen::Pixels pixels{};
  for (int y = 0; y < screen::kHeight; ++y) {
    for (int x = 0; x < screen::kWidth; ++x) {
      pixels[static_cast<std::size_t>(y * screen::kWidth + x)] =
          static_cast<std::uint8_t>(screen::Pixel(x, y));
    }
  }
  return pixels;
}

// The pixels that `text` sets at (x, y) in the current text scale, drawn on a blank screen that
// is blank again afterwards. For use before the game draws.
inline std::vector<bool> TextMask(int x, int y, std::string_view text) {
  screen::Clear();
  screen::SetColour(15);
  screen::Text(x, y, text);
  std::vector<bool> mask(screen::kWidth * screen::kHeight);
  for (int py = 0; py < screen::kHeight; ++py) {
    for (int px = 0; px < screen::kWidth; ++px) {
      mask[static_cast<std::size_t>(py * screen::kWidth + px)] = screen::Pixel(px, py) != 0;
    }
  }
  screen::Clear();
  return mask;
}
