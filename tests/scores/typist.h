// A player at the keyboard during name entry: each batch of keys is typed when the game reads a
// key and none is waiting, so that a batch is not lost to the flush of a new pass. Every key the
// game reads to use, not to throw away, also takes a picture of the screen as the player sees it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "headless/controls.h"
#include "platform/quit.h"
#include "platform/screen.h"
#include "platform/shared/key_buffer.h"
#include "screen_snapshot.h"

class Typist {
 public:
  // "\0" and a code in a batch type an extended key. With `quit_when_done`, the player closes
  // the window once the batches are typed.
  static void Start(std::vector<std::string> batches, bool quit_when_done = false) {
    Self() = Typist{};
    Self().batches_ = std::move(batches);
    Self().quit_when_done_ = quit_when_done;
    headless::OnKeyboardCall(OnKeyboard);
  }

  // The screen at every key read, in order.
  static const std::vector<screen::Pixels>& Frames() { return Self().frames_; }

  static void Type(const std::string& keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == '\0' && i + 1 < keys.size()) {
        headless::PushExtended(static_cast<std::uint8_t>(keys[++i]));
      } else {
        headless::PushKeys(keys.substr(i, 1));
      }
    }
  }

 private:
  static Typist& Self() {
    static Typist typist;
    return typist;
  }

  static void OnKeyboard() {
    Typist& self = Self();
    if (headless::KeyPolls() != self.polls_seen_) {
      self.polls_seen_ = headless::KeyPolls();
      self.poll_found_key_ = !key_buffer::Empty();
      return;
    }
    // A read right after a poll that found a key takes a key the game throws away.
    const bool discarding = self.poll_found_key_;
    self.poll_found_key_ = false;
    if (discarding) return;
    self.frames_.push_back(Snapshot());
    if (!key_buffer::Empty()) return;
    if (self.next_ < self.batches_.size()) {
      Type(self.batches_[self.next_++]);
    } else if (self.quit_when_done_) {
      quit::Request();
    }
  }

  std::vector<std::string> batches_;
  std::size_t next_ = 0;
  bool quit_when_done_ = false;
  std::uint64_t polls_seen_ = 0;
  bool poll_found_key_ = false;
  std::vector<screen::Pixels> frames_;
};
