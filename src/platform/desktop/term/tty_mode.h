// The mode of the terminal on stdin: the player's own, saved at start, and our raw one.
#pragma once

namespace tty_mode {

// Saves the mode and switches to raw; nothing happens when stdin is not a terminal.
void Enter();
// The player's mode for a suspend, and raw again on return. Resume sets the mode even when it
// believes it raw: the shell puts its own mode back while the game is stopped.
void Suspend();
void Resume();
// The saved mode, exactly, for good: a later Resume does nothing. Safe to call again and from
// any thread.
void Restore();
// The saved mode from a signal handler, where no lock may be taken: for a fault that ends the game.
void RestoreFromSignal();

}  // namespace tty_mode
