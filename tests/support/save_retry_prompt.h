// The question a save that could not be made asks, as the player reads it: the console shows it
// on a line of its own after every failed attempt.
#pragma once

inline constexpr const char* kSaveRetryPrompt = "Could not save highscores!!   Try again (Y/N) >";

// What the player reads after answering "N" where the failed attempt may have put this run's
// results into the file all the same, on a line of its own.
inline constexpr const char* kResultsMayBeOnDisk =
    "The high scores on disk may already hold this run's results.";
