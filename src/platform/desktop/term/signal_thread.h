// The one thread that takes the quit and job-control signals, synchronously, so that their
// handling may lock, write and change the terminal's mode like any other code.
#pragma once

namespace signal_thread {

// In the main thread before any other thread is started: blocks the signals (every later thread
// inherits the mask) and ignores SIGPIPE, so that a closed output is a failed write.
void BlockSignals();
void Start();
void Stop();

}  // namespace signal_thread
