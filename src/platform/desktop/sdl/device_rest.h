// When the speaker's sound device may close: the silent buffers it has played since the last
// sound, counted. Two marks: the last tone's fade has played (the end of the run may close the
// device then), and the device has been silent long enough to rest until the next tone. Pure and
// without SDL, so that the tests can check it without a sound device.
#pragma once

namespace sdl {

class DeviceRest {
 public:
  DeviceRest(int buffers_to_play_out, int buffers_to_rest)
      : play_out_(buffers_to_play_out), rest_(buffers_to_rest) {}

  // The device has played a buffer: `silent` when it held silence only, after silence, with
  // nothing waiting to sound. True when the count has just reached a mark, so that the keeper is
  // woken twice a rest and not at every buffer.
  bool Played(bool silent) {
    if (!silent) {
      silent_buffers_ = 0;
      return false;
    }
    if (silent_buffers_ >= rest_) return false;
    ++silent_buffers_;
    return silent_buffers_ == play_out_ || silent_buffers_ == rest_;
  }

  // A device just opened or closed: nothing of it has played yet.
  void Restart() { silent_buffers_ = 0; }

  bool PlayedOut() const { return silent_buffers_ >= play_out_; }
  bool Rested() const { return silent_buffers_ >= rest_; }

 private:
  int play_out_;
  int rest_;
  int silent_buffers_ = 0;  // in a row
};

}  // namespace sdl
