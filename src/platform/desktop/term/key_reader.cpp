#include "platform/desktop/term/key_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <span>
#include <string>
#include <thread>

#include "platform/desktop/system/key_sources.h"
#include "platform/desktop/term/locale_charset.h"
#include "platform/player/console/key_decoder.h"
#include "platform/quit.h"
#include "platform/shared/key_buffer.h"

namespace key_reader {
namespace {

struct Reader {
  std::thread thread;
  int wake_read = -1;  // a byte here tells the thread to end
  int wake_write = -1;
};

// Never destroyed: a joinable thread must not meet its destructor at exit.
Reader& TheReader() {
  static Reader& reader = *new Reader;
  return reader;
}

void Deliver(const key_decoder::Keys& keys) {
  for (const key_buffer::Key key : keys) key_buffer::Push(key);
}

enum class Input { kReadable, kTimedOut, kEnded, kStop };

Input WaitForInput(const key_decoder::KeyDecoder& decoder, int wake_read) {
  std::array<pollfd, 2> fds = {{{STDIN_FILENO, POLLIN, 0}, {wake_read, POLLIN, 0}}};
  const int timeout = decoder.Pending() ? key_decoder::KeyDecoder::kEscapeWaitMilliseconds : -1;
  for (;;) {
    const int ready = poll(fds.data(), fds.size(), timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return Input::kEnded;
    if (ready == 0) return Input::kTimedOut;
    if (fds[1].revents != 0) return Input::kStop;
    if ((fds[0].revents & POLLNVAL) != 0) return Input::kEnded;  // no stdin at all
    return Input::kReadable;
  }
}

// False at the end of the input. The decoder reads UTF-8: letters typed in a terminal of another
// charset are turned into it first (the keys' escape sequences are ASCII in every one).
bool ReadAndDecode(key_decoder::KeyDecoder& decoder, locale_charset::TypedText& typed) {
  std::array<std::uint8_t, 64> bytes{};
  const ssize_t count = read(STDIN_FILENO, bytes.data(), bytes.size());
  if (count < 0) return errno == EINTR || errno == EAGAIN;
  const std::string utf8 = typed.ToUtf8(std::span(bytes).first(static_cast<std::size_t>(count)));
  for (const char byte : utf8) Deliver(decoder.Feed(static_cast<std::uint8_t>(byte)));
  return count > 0;
}

void Loop(bool terminal, int wake_read) {
  key_decoder::KeyDecoder decoder;
  locale_charset::TypedText typed;
  for (;;) {
    const Input input = WaitForInput(decoder, wake_read);
    if (input == Input::kStop) return;
    if (input == Input::kTimedOut) {
      Deliver(decoder.Timeout());
      continue;
    }
    if (input == Input::kEnded || !ReadAndDecode(decoder, typed)) break;
  }
  Deliver(decoder.Timeout());
  // A terminal ends only when it went away (its window closed, the line hung up): the player
  // cannot answer any more, so the game is asked to quit. A pipe or a file just has no more keys;
  // the window may still bring some.
  if (terminal) {
    quit::Request();
  } else {
    key_sources::InputEnded();
  }
}

}  // namespace

void Start(bool terminal) {
  Reader& r = TheReader();
  std::array<int, 2> wake{};
  if (pipe2(wake.data(), O_CLOEXEC) != 0) return;  // then the game has the window's keys only
  r.wake_read = wake[0];
  r.wake_write = wake[1];
  r.thread = std::thread(Loop, terminal, r.wake_read);
}

void Stop() {
  Reader& r = TheReader();
  if (!r.thread.joinable()) return;
  const char wake = 0;
  while (write(r.wake_write, &wake, 1) < 0 && errno == EINTR) {
  }
  r.thread.join();
  close(r.wake_read);
  close(r.wake_write);
  r.wake_read = r.wake_write = -1;
}

}  // namespace key_reader
