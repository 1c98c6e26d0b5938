// The thread that reads the terminal's keys from stdin, decodes them and feeds the key buffer.
#pragma once

namespace key_reader {

// `terminal`: stdin is a terminal, so its end means the player's terminal is gone.
void Start(bool terminal);
void Stop();

}  // namespace key_reader
