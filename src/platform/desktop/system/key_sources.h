// Where the player's keys can come from: a standard input that is not a terminal until it ends,
// and the window while it is open. A key read that waited while neither can bring a key would
// wait for ever: the run then ends as a quit, and the error stream says why.
#pragma once

namespace key_sources {

// From the key reader: the standard input has ended.
void InputEnded();
// From the game thread, as the window opens and closes.
void WindowOpened();
void WindowClosed();
// From the key read: it is about to wait for a key, and it has stopped waiting.
void StartWaiting();
void StopWaiting();

}  // namespace key_sources
