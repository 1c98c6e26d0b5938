// What the terminal's life cycle needs of the console: leaving the player's terminal in its own
// colours on a fresh line when the game stops or is suspended, and the game's colour back on
// return. Failed writes are ignored here: there is no game routine to blame.
#pragma once

namespace console_session {

// Default colours and a fresh line, for a suspend or the end of the run.
void Leave();
// The game's text colour again, after a suspend.
void Return();

}  // namespace console_session
