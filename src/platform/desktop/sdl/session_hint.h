// When the video will not start because the machine has no graphical session at all, the game's
// own failure line alone leaves a newcomer guessing: one more line on the error stream says what
// is missing and how to play without it.
#pragma once

namespace sdl {

// Writes the hint when neither DISPLAY nor WAYLAND_DISPLAY names a session; main thread only.
void ExplainMissingSession();

}  // namespace sdl
