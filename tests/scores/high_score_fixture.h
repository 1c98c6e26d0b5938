// High-score tests: a fresh game in an empty current directory, and hand-made file contents.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fixture.h"
#include "game/high_score_check.h"
#include "game_state.h"
#include "headless/controls.h"
#include "high_score_file_model.h"
#include "platform/process.h"
#include "save_retry_prompt.h"
#include "scores/high_scores.h"
#include "scratch_directory.h"
#include "typist.h"

inline Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The file a first run leaves behind.
inline Bytes BuiltInFile() {
  return Encode(BuiltInTable());
}

// A game of this score whose player types `keys` when asked for a name, from the high-score
// check on, as at the end of a game.
inline void PlayGameWithName(std::int32_t score, const std::string& keys) {
  Game.Score = score;
  Typist::Start({keys});
  CheckHighScore();
}

inline void SetTable(const Table& table) {
  for (std::size_t rank = 1; rank <= kRanks; ++rank) {
    Game.HighScoreTable[rank] = {std::string_view(table[rank - 1].name), table[rank - 1].score};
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
inline const std::string kRetryPrompt = std::string("\n") + kSaveRetryPrompt;

// The console after "N" at the retry prompt of a save that may have left this run's results.
inline const std::string kRetryPromptResultsMayBeOnDisk =
    kRetryPrompt + "\n" + kResultsMayBeOnDisk + "\n";

// The built-in table with a new best result of this run at rank 1.
inline Bytes WithNewBest() {
  return Encode(WithRows(BuiltInTable(), {{1, "New best..", 99999}}));
}

// A run from its start to the save, with a new best result; "n" answers a retry prompt.
// The exit code: 0 for a save without a word, that of the stop otherwise, 3 when a stop for "n"
// did not show just `said_when_given_up` (the prompt once), 4 for a save with words.
inline int RunWithNewBest(const std::string& said_when_given_up = kRetryPrompt) {
  LoadHighScores();
  PlayGameWithName(99999, "New best\r");
  headless::PushKeys("n");
  const auto code = StopCode(SaveHighScores);
  if (!code) return headless::ConsoleText().empty() ? 0 : 4;
  if (*code == 1 && headless::ConsoleText() != said_when_given_up) return 3;
  return *code;
}

class HighScoreTest : public FreshGame {
 protected:
  ScratchDirectory directory_;
};
