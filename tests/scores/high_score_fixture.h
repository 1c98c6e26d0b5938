// High-score tests: a fresh game in an empty current directory, and hand-made file contents.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "fixture.h"
#include "game/high_score_check.h"
#include "game_state.h"
#include "platform/headless/headless.h"
#include "platform/process.h"
#include "scores/high_scores.h"
#include "scratch_directory.h"
#include "typist.h"

inline constexpr const char* kHighScoreFileName = "QUINTAR.HIS";

using TableOfTen = std::array<std::pair<std::string_view, std::int32_t>, 10>;

// The table a run starts from when there is no file, as the player sees it.
inline const TableOfTen kBuiltInTable{{
    {"Bo Landsky", 90000},
    {"Corvid....", 85000},
    {"Sandy Frey", 80000},
    {"Quintar...", 35000},
    {"Quintar...", 30000},
    {"Quintar...", 25000},
    {"Quintar...", 20000},
    {"Quintar...", 15000},
    {"Quintar...", 10000},
    {"Quintar...", 5000},
}};

// One 15-byte record: the length byte, ten name bytes (padded with `filler`), the score with its
// least significant byte first.
inline Bytes RecordBytes(std::uint8_t length, std::string_view name, std::int32_t score,
                         std::uint8_t filler = 0) {
  Bytes record{length};
  for (std::size_t i = 0; i < 10; ++i) {
    record.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : filler);
  }
  const auto bits = static_cast<std::uint32_t>(score);
  for (int shift = 0; shift < 32; shift += 8)
    record.push_back(static_cast<std::uint8_t>(bits >> shift));
  return record;
}

inline Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A file holding this table, every name of ten characters.
inline Bytes TableFile(const TableOfTen& table) {
  Bytes file;
  for (const auto& [name, score] : table) {
    const Bytes record = RecordBytes(10, name, score);
    file.insert(file.end(), record.begin(), record.end());
  }
  return file;
}

// The file a first run leaves behind.
inline Bytes BuiltInFile() {
  return TableFile(kBuiltInTable);
}

// A game of this score whose player types `keys` when asked for a name, from the high-score
// check on, as at the end of a game.
inline void PlayGameWithName(std::int32_t score, const std::string& keys) {
  Game.Score = score;
  Typist::Start({keys});
  CheckHighScore();
}

inline void SetTable(const TableOfTen& table) {
  for (int rank = 1; rank <= 10; ++rank) {
    Game.HighScoreTable[rank] = {table[rank - 1].first, table[rank - 1].second};
  }
}

// The exit code that `routine` stopped the program with, if it did.
inline std::optional<int> StopCode(void (*routine)()) {
  try {
    routine();
  } catch (const process::ExitRequest& exit) {
    return exit.code;
  }
  return std::nullopt;
}

// The retry prompt of a save that failed, as the console shows it.
inline constexpr std::string_view kRetryPrompt =
    "\nCould not save highscores!!   Try again (Y/N) >";

// The built-in table with a new best result of this run at rank 1.
inline Bytes WithNewBest() {
  const Bytes old = BuiltInFile();
  return Joined({RecordBytes(10, "New best..", 99999), Bytes(old.begin(), old.end() - 15)});
}

// A run from its start to the save, with a new best result; "n" answers a retry prompt.
// The exit code: 0 for a save without a word, that of the stop otherwise, 3 when a stop for "n"
// did not show the prompt just once, 4 for a save with words.
inline int RunWithNewBest() {
  LoadHighScores();
  PlayGameWithName(99999, "New best\r");
  headless::PushKeys("n");
  const auto code = StopCode(SaveHighScores);
  if (!code) return headless::ConsoleText().empty() ? 0 : 4;
  if (*code == 1 && headless::ConsoleText() != kRetryPrompt) return 3;
  return *code;
}

class HighScoreTest : public FreshGame {
 protected:
  ScratchDirectory directory_;
};
