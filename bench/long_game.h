// A long game played by the autoplayer on the test backend and recorded as `quintar --record`
// records it: what the checker's benchmarks check.
#pragma once

#include <cstdint>
#include <string>

// A fresh machine and a run's start: level 5, preview and sound on, the sequence from `seed`.
void FreshRun(std::uint32_t seed = 1);

// Plays a game of `pieces` pieces from `seed` into the record `file_name`; the pieces it came to.
std::uint32_t RecordLongGame(const std::string& file_name, std::uint32_t pieces,
                             std::uint32_t seed);
