// What the high-score fuzzers make of an input: the high-score file it is, loaded as the game
// loads it at start, and the records it holds, read by the tests' model of the file.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game_state.h"
#include "headless/controls.h"
#include "high_score_file_model.h"
#include "memory_files.h"
#include "platform/process.h"
#include "scores/high_scores.h"

namespace fuzz {

inline void Check(bool condition) {
  if (!condition) std::abort();
}

// The load of a new run: false when it stopped with run-time error 100.
inline bool Load() {
  Game = GameState{};
  try {
    LoadHighScores();
    return true;
  } catch (const process::ExitRequest& exit) {
    Check(exit.code == 100);
    return false;
  }
}

// A fresh machine whose high-score file is the input, loaded: false when it is too short to
// load, which only a file shorter than the table may be.
inline bool LoadAsFile(const std::uint8_t* data, std::size_t size) {
  headless::Reset();
  memory_files::Put(kHighScoreFileName, std::vector<std::uint8_t>(data, data + size));
  const bool loaded = Load();
  Check(loaded == (size >= kFileSize));
  return loaded;
}

// A record's line in the listings: the name and the score.
inline std::string ListingLine(const std::uint8_t* record) {
  const Entry entry = DecodeRecord(record);
  return entry.name + "  " + std::to_string(entry.score);
}

}  // namespace fuzz
