// The sound card of SDL's disk driver for a test: a named pipe that the game's sound device
// writes to, and a recording of everything written to it. A plain file would not do: the disk
// driver empties its file each time the device opens, and the game opens its device for each run
// of tones. What the recording lacks are the silences while the device was closed, as a sound
// card plays nothing then.
#pragma once

#include <filesystem>
#include <mutex>
#include <thread>

namespace e2e {

class SpeakerRecorder {
 public:
  SpeakerRecorder(const std::filesystem::path& pipe, const std::filesystem::path& recording);
  ~SpeakerRecorder();
  SpeakerRecorder(const SpeakerRecorder&) = delete;
  SpeakerRecorder& operator=(const SpeakerRecorder&) = delete;

  // Everything written to the pipe so far is in the recording.
  void CatchUp();

 private:
  void Record();

  std::mutex mutex_;
  int pipe_ = -1;  // read and write: a device that closes is no end of the recording
  int recording_ = -1;
  int stop_ = -1;  // an eventfd
  std::thread reader_;
};

}  // namespace e2e
