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
#include "scores/high_score_table.h"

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

void FillBuiltInTable() {
  std::copy(kBuiltInTable.begin(), kBuiltInTable.end(), Game.HighScoreTable.begin() + 1);
}

// After a save that failed: asks the player whether to try again; "N" gives up (exit code 1).
void AskToTryAgain() {
  console::EndLine();
  console::Write("Could not save highscores!!   Try again (Y/N) >");
  Game.LastKey = ReadRetryAnswer();
  if (Game.LastKey == 'N' || Game.LastKey == 'n') process::Exit(1);
}

// Opens the file for the save, asking the player again after every failure until it opens or
// the player gives up.
void OpenForSaving() {
  for (;;) {
    bool failed = false;
    TryOpenForWriting(Game.HighScoreFile, failed);
    if (!failed) return;
    AskToTryAgain();
  }
}

// The table as it is on disk now, locked by the open, with every result of this run put in again
// by the rule of name entry: another player's save since this run started keeps its entries.
// A file that the load would not take (none, or too short) gives the built-in table, as at
// start. When nobody else saved, this is the table of this run.
void MergeWithTableOnDisk() {
  std::array<std::uint8_t, 10 * kHighScoreRecordSize> bytes{};
  if (files::ReadCurrentContents(Game.HighScoreFile, bytes) < bytes.size()) {
    FillBuiltInTable();
  } else {
    for (std::size_t rank = 1; rank <= 10; ++rank) {
      HighScoreRecord record;
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>((rank - 1) * record.size()),
                  record.size(), record.begin());
      Game.HighScoreTable[rank] = DecodeHighScore(record);
    }
  }
  for (const HighScoreEntry& entry : Game.NewHighScores) {
    const std::int16_t rank = QualifyingRank(Game.HighScoreTable, entry.Score);
    if (rank != 0) InsertAtRank(Game.HighScoreTable, rank, entry);
  }
}

}  // namespace

void LoadHighScores() {
  files::Assign(Game.HighScoreFile, "QUINTAR.HIS");
  bool failed = false;
  TryOpenForReading(Game.HighScoreFile, failed);
  if (failed) {
    FillBuiltInTable();
    return;
  }
  for (int rank = 1; rank <= 10; ++rank) {
    HighScoreRecord record;
    files::ReadRecord(Game.HighScoreFile, record);
    Game.HighScoreTable[rank] = DecodeHighScore(record);
  }
}

// The table that is saved is also the one the summary shows. A save that fails at any step asks
// the player, as one that cannot open the file does.
void SaveHighScores() {
  for (;;) {
    OpenForSaving();
    MergeWithTableOnDisk();
    for (int rank = 1; rank <= 10; ++rank) {
      files::WriteRecord(Game.HighScoreFile, EncodeHighScore(Game.HighScoreTable[rank]));
    }
    const int result = files::Commit(Game.HighScoreFile);
    if (result == 0) return;
    // Another run may have made the first file while this one wrote: then merge with that.
    if (result != files::kAnotherSaveFirst) AskToTryAgain();
  }
}
