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
#include "headless/controls.h"
#include "platform/screen.h"
#include "screen_snapshot.h"

// Holds a test's callback in one of the test backend's hooks for as long as it lives.
template <typename... Args>
class ScopedHook {
 public:
  using Install = void (*)(void (*)(Args...));
  ScopedHook(Install install, std::function<void(Args...)> callback) : install_(install) {
    Current() = std::move(callback);
    install_(&Call);
  }
  ~ScopedHook() {
    install_(nullptr);
    Current() = nullptr;
  }
  ScopedHook(const ScopedHook&) = delete;
  ScopedHook& operator=(const ScopedHook&) = delete;

 private:
  static std::function<void(Args...)>& Current() {
    static std::function<void(Args...)> callback;
    return callback;
  }
  static void Call(Args... args) {
    if (Current()) Current()(args...);
  }
  Install install_;
};

// Runs a test's callback at every key poll and read of the game, so that a test can type keys
// "during" a pause or watch the game at the moment it asks for a key.
class KeyboardHook : ScopedHook<> {
 public:
  explicit KeyboardHook(std::function<void()> at_keyboard)
      : ScopedHook(&headless::OnKeyboardCall, std::move(at_keyboard)) {}
};

// Runs a test's callback at every pause and busy-loop run with its passes, before it looks at the
// quit flag: a test that asks to quit there quits "during" that pause.
class PauseWatcher : ScopedHook<std::int32_t> {
 public:
  explicit PauseWatcher(std::function<void(std::int32_t passes)> at_pause)
      : ScopedHook(&headless::OnPause, std::move(at_pause)) {}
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

// The pixels that `text` sets at (x, y) in the current text scale, drawn on a blank screen that
// is blank again afterwards. For use before the game draws.
inline std::vector<bool> TextMask(int x, int y, std::string_view text) {
  screen::Clear();
  screen::SetColour(15);
  screen::Text(x, y, text);
  const screen::Pixels pixels = Snapshot();
  std::vector<bool> mask(pixels.size());
  for (std::size_t at = 0; at < pixels.size(); ++at) mask[at] = pixels[at] != 0;
  screen::Clear();
  return mask;
}
