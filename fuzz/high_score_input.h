// What the high-score fuzzers make of an input: the high-score file it is, loaded as the game
// loads it at start, and the records it holds, read here on their own.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game_state.h"
#include "memory_files.h"
#include "platform/headless/headless.h"
#include "platform/process.h"
#include "scores/high_scores.h"

namespace fuzz {

inline constexpr std::size_t kRecord = 15;
inline constexpr std::size_t kFile = 150;
inline constexpr const char* kFileName = "QUINTAR.HIS";

inline void Check(bool condition) {
  if (!condition) std::abort();
}

inline std::string Name(const std::uint8_t* record) {
  const std::size_t length = record[0] < 10 ? record[0] : 10;
  return std::string(reinterpret_cast<const char*>(record + 1), length);
}

// A signed 32-bit number, its least significant byte first.
inline std::int32_t LittleEndian(const std::uint8_t* bytes) {
  return static_cast<std::int32_t>(std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                                   std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24);
}

inline std::int32_t Score(const std::uint8_t* record) {
  return LittleEndian(record + 11);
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
  memory_files::Put(kFileName, std::vector<std::uint8_t>(data, data + size));
  const bool loaded = Load();
  Check(loaded == (size >= kFile));
  return loaded;
}

// A record's line in the listings: the name and the score.
inline std::string ListingLine(const std::uint8_t* record) {
  return Name(record) + "  " + std::to_string(Score(record));
}

}  // namespace fuzz
