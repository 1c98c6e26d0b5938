// The terminal's key decoder on any byte stream, with the lone-ESC wait running out at any
// moment: it never delivers a bare zero or a scan code that names no key, never more than two
// keys for a byte, and after a wait that ran out a plain character is that character again.
#include <cstdint>
#include <cstdlib>

#include "platform/player/console/key_decoder.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool KnownScanCode(std::uint8_t code) {
  return (code >= 59 && code <= 68) || code == 71 || code == 72 || code == 73 || code == 75 ||
         code == 77 || code == 79 || code == 80 || code == 81 || code == 82 || code == 83;
}

void CheckKeys(const key_decoder::Keys& keys) {
  Check(keys.size() <= 2);
  for (const key_buffer::Key& key : keys) {
    if (key.extended) {
      Check(KnownScanCode(key.code));
    } else {
      Check(key.code != 0);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  key_decoder::KeyDecoder decoder;
  for (std::size_t i = 0; i < size; ++i) {
    // A byte of 0xFF stands for the reader's wait running out before the next byte.
    if (data[i] == 0xFF) {
      CheckKeys(decoder.Timeout());
      Check(!decoder.Pending());
      continue;
    }
    CheckKeys(decoder.Feed(data[i]));
  }
  CheckKeys(decoder.Timeout());
  const key_decoder::Keys after = decoder.Feed('x');
  Check(after.size() == 1 && *after.begin() == key_buffer::Key::Plain('x'));
  return 0;
}
