// The terminal the game was started from, for the whole run: raw keys without echo, the signals
// that ask the game to quit or suspend it, and the reader that feeds its keys to the key buffer.
#pragma once

namespace terminal {

// In the main thread, before any other thread exists, and after the closed standard streams are
// filled (standard_streams.h): blocks the job-control and quit signals so that every later
// thread inherits the mask and only our signal thread takes them. When stdin is a terminal it goes
// into raw mode (no echo, no line editing; Ctrl+C and Ctrl+Z still raise their signals; output
// still turns "\n" into a line end) until Stop.
//
// SIGINT, SIGTERM, SIGHUP and SIGQUIT become a quit request. SIGTSTP gives the terminal back in
// its own mode, stops the process, and on `fg` takes raw mode again.
//
// End of input: a terminal that vanished (hang-up, read error) is a quit request; a pipe or file
// that ends stops the reading, and the run quits once the game waits for a key that no open
// window can bring (system/key_sources.h). A standard output that went away is a quit request too.
void Start();

// Last thing in the main thread, after the game thread ended: stops the reader and the signal
// thread, resets the colours, leaves the console on a fresh line and gives the terminal back in
// exactly the mode it had. Runs by itself at exit and on an escaping exception when it was not
// called.
void Stop();

}  // namespace terminal
