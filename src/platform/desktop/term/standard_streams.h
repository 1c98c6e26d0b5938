// The three standard streams, as the game relies on them.
#pragma once

namespace standard_streams {

// Before anything else opens a file: a stream that was closed at the start (`quintar <&-`) is
// opened on /dev/null, so that no file the game opens later takes its number and is read or
// written as the terminal. Each then behaves as the redirection to /dev/null does.
void FillClosed();

}  // namespace standard_streams
