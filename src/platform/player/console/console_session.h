// What the terminal's life cycle and the graphics screen need of the console: leaving the
// player's terminal in its own colours on a fresh line when the game stops or is suspended, the
// game's colour back on return, and a fresh line after the graphics screen. Failed writes are
// ignored here: there is no game routine to blame. Defined in console.cpp, beside the console's
// own state.
#pragma once

#include <string_view>

namespace console_session {

// Default colours and a fresh line, for a suspend or the end of the run.
void Leave();
// The game's text colour again, after a suspend.
void Return();
// Starts the console on a fresh line, when text stands on the current one: for the return from
// the graphics screen.
void FreshLine();
// A message of the platform's own, on the error stream: on a line of its own where the console
// shares the terminal with it.
void Notice(std::string_view line);

}  // namespace console_session
