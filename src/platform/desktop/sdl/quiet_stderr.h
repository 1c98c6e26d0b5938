// The libraries below SDL (the sound and display client libraries) print their own complaints on
// the error stream while SDL probes them: a missing sound card or display server is the normal
// case on many machines and must not reach the player's terminal. While this object lives, the
// error stream goes nowhere. Main thread only, while the game thread waits for it.
#pragma once

namespace sdl {

class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

}  // namespace sdl
