// The mode of the terminal on stdin: the player's own, saved at start, and our raw one.
#pragma once

namespace tty_mode {

// Saves the mode and switches to raw; nothing happens when stdin is not a terminal.
void Enter();
// Raw again after the player's mode was given back for a suspend.
void Reenter();
// The saved mode, exactly. Safe to call again and from any thread.
void Restore();

}  // namespace tty_mode
