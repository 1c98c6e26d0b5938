#include "scores/high_scores.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "game_state.h"
#include "platform/console.h"
#include "platform/file_store.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/quit.h"
#include "scores/high_score_record.h"
#include "scores/high_score_table.h"

namespace {

// The run-time error of a file that ends before its last record.
constexpr int kShortRead = 100;

// The player's answer at the save prompt; leaving the game while it is asked counts as "N".
std::uint8_t ReadRetryAnswer() {
  try {
    return keyboard::ReadKey();
  } catch (const quit::QuitRequest&) {
    return 'N';
  }
}

// The table as it is on disk now, under the save's lock, with every result of this run not yet
// saved put in again by the rule of name entry: another player's save since this run started
// keeps its entries. A file that the load would not take (none, or too short) gives the built-in
// table, as at start. When nobody else saved, this is the table of this run.
HighScoreRanks TableOnDiskWithNewEntries(std::span<const std::uint8_t> on_disk) {
  HighScoreRanks table = on_disk.size() < kHighScoreFileSize
                             ? BuiltInHighScores()
                             : DecodeHighScoreTable(on_disk.first<kHighScoreFileSize>());
  for (const HighScoreEntry& entry : Game.NewHighScores) {
    const std::int16_t rank = QualifyingRank(table, entry.Score);
    if (rank != 0) InsertAtRank(table, rank, entry);
  }
  return table;
}

// The run's own table becomes the merged one, which the summary shows.
std::vector<std::uint8_t> MergeIntoRunsTable(std::span<const std::uint8_t> on_disk) {
  Game.HighScoreTable = TableOnDiskWithNewEntries(on_disk);
  return EncodeHighScoreTable(Game.HighScoreTable);
}

// After a save that failed: asks the player whether to try again; "N" gives up (exit code 1).
void AskToTryAgain() {
  console::EndLine();
  console::Write("Could not save highscores!!   Try again (Y/N) >");
  Game.LastKey = ReadRetryAnswer();
  if (Game.LastKey == 'N' || Game.LastKey == 'n') process::Exit(1);
}

}  // namespace

// A file that cannot be opened gives the built-in table without a word; one shorter than the
// table stops the program.
void LoadHighScores() {
  std::array<std::uint8_t, kHighScoreFileSize> bytes{};
  const files::Reading reading = files::Read(files::kHighScoreFileName, bytes);
  if (!reading.opened) {
    Game.HighScoreTable = BuiltInHighScores();
    return;
  }
  if (reading.error != 0) process::RunTimeError(process::ErrorNumber(reading.error));
  if (reading.size < bytes.size()) process::RunTimeError(kShortRead);
  Game.HighScoreTable = DecodeHighScoreTable(bytes);
}

// The table that is saved is also the one the summary shows. A save that fails at any step asks
// the player whether to try again.
void SaveHighScores() {
  while (files::Save(files::kHighScoreFileName, kHighScoreFileSize, MergeIntoRunsTable) != 0) {
    AskToTryAgain();
  }
  Game.NewHighScores.clear();
}

void KeepNewHighScores() {
  if (Game.NewHighScores.empty() || !file_store::SavesAsItGoes()) return;
  const int result = files::Save(files::kHighScoreFileName, kHighScoreFileSize,
                                 [](std::span<const std::uint8_t> on_disk) {
                                   return EncodeHighScoreTable(TableOnDiskWithNewEntries(on_disk));
                                 });
  if (result == 0) Game.NewHighScores.clear();
}
