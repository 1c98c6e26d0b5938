// No key ever comes: a read that would wait for one ends the run as a quit would.
#include "platform/keyboard.h"

#include "platform/quit.h"

namespace keyboard {

bool KeyPressed() {
  quit::ThrowIfRequested();
  return false;
}

std::uint8_t ReadKey() {
  quit::Request();
  throw quit::QuitRequest{};
}

}  // namespace keyboard
