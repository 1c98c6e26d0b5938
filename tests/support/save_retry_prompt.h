// The question a save that could not be made asks, as the player reads it: the console shows it
// on a line of its own after every failed attempt.
#pragma once

inline constexpr const char* kSaveRetryPrompt = "Could not save highscores!!   Try again (Y/N) >";
