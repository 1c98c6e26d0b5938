// The speaker's sound device, opened and closed by the main thread around the game's run.
#pragma once

namespace sdl {

// Opens the sound device if there is one; without one the speaker stays silent, quietly.
void StartAudio();
void StopAudio();

}  // namespace sdl
