// The record checker: the game's play on the test backend's virtual clock, so that a record is
// checked in milliseconds with no window, sound or pause. `quintar --verify FILE` runs it.
#include <cstddef>
#include <iostream>
#include <span>

#include "record/verify.h"

int main(int argc, char* argv[]) {
  const std::span<const char* const> arguments(argv, static_cast<std::size_t>(argc));
  if (arguments.size() != 2) {
    std::cerr << "Usage: quintar-verify FILE\n";
    return record::kUnreadable;
  }
  return record::Verify(arguments[1], std::cout, std::cerr);
}
