// One whole game of a shipped binary, as a player plays it in a terminal and a window: the
// greeting to the level prompt byte for byte, level 9, ESC during the first piece, "ANOTHER (Y/N)"
// answered, the summary of the built-in table and the closing prompt, and the 150-byte table file
// it saved. For the packaged binary unpacked and for the game installed from the package.
#pragma once

#include <string>

namespace package_test {

void PlayOneGameAndLeave(const std::string& binary);

}  // namespace package_test
