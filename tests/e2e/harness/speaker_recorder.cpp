/*
 * A background thread moves whatever arrives in a named pipe into a recording file, and CatchUp
 * lets a caller make the same copy at once. Both go through one mutex, so chunks reach the file in
 * pipe order. The destructor wakes the thread through an eventfd and joins it before the
 * descriptors close.
 */
#include "speaker_recorder.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace e2e {

SpeakerRecorder::SpeakerRecorder(const std::filesystem::path& pipe,
                                 const std::filesystem::path& recording) {
  if (::mkfifo(pipe.c_str(), 0600) != 0) throw std::runtime_error("no pipe for the sound");
  // Without O_NONBLOCK, CatchUp would hang on an empty pipe while holding the mutex.
  pipe_ = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  recording_ = ::open(recording.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  stop_ = ::eventfd(0, EFD_CLOEXEC);
  if (pipe_ < 0 || recording_ < 0 || stop_ < 0) {
    throw std::runtime_error("no recording of the sound");
  }
  reader_ = std::thread([this] { Record(); });
}

SpeakerRecorder::~SpeakerRecorder() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(stop_, &one, sizeof one);
  reader_.join();
  ::close(pipe_);
  ::close(recording_);
  ::close(stop_);
}

void SpeakerRecorder::CatchUp() {
  std::lock_guard lock(mutex_);
  std::array<char, 65536> chunk;
  for (;;) {
    const ssize_t got = ::read(pipe_, chunk.data(), chunk.size());
    if (got <= 0) return;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(recording_, chunk.data() + done, static_cast<size_t>(got - done));
      if (put <= 0) throw std::runtime_error("the sound's recording could not be written");
      done += put;
    }
  }
}

void SpeakerRecorder::Record() {
  std::array<pollfd, 2> ready{{{pipe_, POLLIN, 0}, {stop_, POLLIN, 0}}};
  for (;;) {
    if (::poll(ready.data(), ready.size(), -1) < 0) continue;
    // Stopping wins over data: bytes still in the pipe at this moment are not copied.
    if (ready[1].revents != 0) return;
    CatchUp();
  }
}

}  // namespace e2e
