#include "scores/high_scores.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "game_state.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/quit.h"
#include "scores/high_score_record.h"

namespace {

using namespace std::string_view_literals;

// The table a first run starts from, ranks 1 to 10.
const std::array<HighScoreEntry, 10> kBuiltInTable{{
    {"Bo Landsky"sv, 90000},
    {"Corvid...."sv, 85000},
    {"Sandy Frey"sv, 80000},
    {"Quintar..."sv, 35000},
    {"Quintar..."sv, 30000},
    {"Quintar..."sv, 25000},
    {"Quintar..."sv, 20000},
    {"Quintar..."sv, 15000},
    {"Quintar..."sv, 10000},
    {"Quintar..."sv, 5000},
}};

// The player's answer at the save prompt; leaving the game while it is asked counts as "N".
std::uint8_t ReadRetryAnswer() {
  try {
    return keyboard::ReadKey();
  } catch (const quit::QuitRequest&) {
    return 'N';
  }
}

void TryOpenForReading(files::File& file, bool& failed) {
  failed = files::OpenForReading(file) != 0;
}

void TryOpenForWriting(files::File& file, bool& failed) {
  failed = files::OpenForWriting(file) != 0;
}

}  // namespace

void LoadHighScores() {
  files::Assign(Game.HighScoreFile, "QUINTAR.HIS");
  bool failed = false;
  TryOpenForReading(Game.HighScoreFile, failed);
  if (failed) {
    std::copy(kBuiltInTable.begin(), kBuiltInTable.end(), Game.HighScoreTable.begin() + 1);
    return;
  }
  for (int rank = 1; rank <= 10; ++rank) {
    HighScoreRecord record;
    files::ReadRecord(Game.HighScoreFile, record);
    Game.HighScoreTable[rank] = DecodeHighScore(record);
  }
}

void SaveHighScores() {
  for (;;) {
    bool failed = false;
    TryOpenForWriting(Game.HighScoreFile, failed);
    if (!failed) break;
    console::EndLine();
    console::Write("Could not save highscores!!   Try again (Y/N) >");
    Game.LastKey = ReadRetryAnswer();
    if (Game.LastKey == 'N' || Game.LastKey == 'n') process::Exit(1);
  }
  for (int rank = 1; rank <= 10; ++rank) {
    files::WriteRecord(Game.HighScoreFile, EncodeHighScore(Game.HighScoreTable[rank]));
  }
  files::Commit(Game.HighScoreFile);
}
