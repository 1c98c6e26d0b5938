#include "scores/high_scores.h"

#include <algorithm>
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

// What a save starts from: the file's table, or the built-in one where the load would not take
// the file (none, or too short).
HighScoreRanks TableOfFile(std::span<const std::uint8_t> on_disk) {
  return on_disk.size() < kHighScoreFileSize
             ? BuiltInHighScores()
             : DecodeHighScoreTable(on_disk.first<kHighScoreFileSize>());
}

// `entry` into `table` by the rule of name entry, where its score still earns a place.
void Enter(HighScoreRanks& table, const HighScoreEntry& entry) {
  const std::int16_t rank = QualifyingRank(table, entry.Score);
  if (rank != 0) InsertAtRank(table, rank, entry);
}

bool SameEntry(const HighScoreEntry& one, const HighScoreEntry& other) {
  return one.Score == other.Score && one.Name == other.Name;
}

// The entries of `table` that `before` did not hold, each as often as it came in.
std::vector<HighScoreEntry> EntriesSince(const HighScoreRanks& table,
                                         const HighScoreRanks& before) {
  std::vector<HighScoreEntry> older(before.begin() + 1, before.end());
  std::vector<HighScoreEntry> since;
  for (std::size_t rank = 1; rank < table.size(); ++rank) {
    const auto found = std::find_if(older.begin(), older.end(), [&](const HighScoreEntry& entry) {
      return SameEntry(entry, table[rank]);
    });
    if (found == older.end()) {
      since.push_back(table[rank]);
    } else {
      older.erase(found);
    }
  }
  return since;
}

// The table as it is on disk now, under the save's lock, with every result of this run not yet
// saved put in again by the rule of name entry: another player's save since this run started
// keeps its entries, and a result that an earlier try of this save left in the file is not put in
// twice. A file that the load would not take (none, or too short) gives the built-in table, as at
// start. When nobody else saved, this is the table of this run.
HighScoreRanks TableOnDiskWithNewEntries(std::span<const std::uint8_t> on_disk) {
  HighScoreRanks table = TableOfFile(on_disk);
  // A save that failed after its bytes had gone into the file (a flush or a cut to length that
  // failed on the file rewritten in place) may have left this run's results there.
  std::optional<HighScoreRanks>& before = Game.TableBeforeNewHighScores;
  if (!before) before = table;
  std::vector<HighScoreEntry> in_already = EntriesSince(table, *before);
  for (const HighScoreEntry& entry : Game.NewHighScores) {
    const auto found =
        std::find_if(in_already.begin(), in_already.end(),
                     [&](const HighScoreEntry& landed) { return SameEntry(landed, entry); });
    if (found != in_already.end()) {
      in_already.erase(found);
      continue;
    }
    Enter(table, entry);
  }
  return table;
}

// This run's results are in the file: the next ones are merged from what it holds then.
void ResultsSaved() {
  Game.NewHighScores.clear();
  Game.TableBeforeNewHighScores.reset();
}

// The run's own table becomes the merged one, which the summary shows.
std::vector<std::uint8_t> MergeIntoRunsTable(std::span<const std::uint8_t> on_disk) {
  Game.HighScoreTable = TableOnDiskWithNewEntries(on_disk);
  return EncodeHighScoreTable(Game.HighScoreTable);
}

// After a save that failed: asks the player whether to try again; "N" gives up (exit code 1),
// saying so where the failed save may have put this run's results into the file all the same.
void AskToTryAgain(const files::SaveResult& failed) {
  console::EndLine();
  console::Write("Could not save highscores!!   Try again (Y/N) >");
  Game.LastKey = ReadRetryAnswer();
  if (Game.LastKey != 'N' && Game.LastKey != 'n') return;
  if (failed.may_hold_new_contents) {
    console::EndLine();
    console::Write("The high scores on disk may already hold this run's results.");
    console::EndLine();
  }
  process::Exit(1);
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
  for (;;) {
    const files::SaveResult saved =
        files::Save(files::kHighScoreFileName, kHighScoreFileSize, MergeIntoRunsTable);
    if (saved.error == 0) break;
    AskToTryAgain(saved);
  }
  ResultsSaved();
}

void KeepNewHighScores() {
  if (Game.NewHighScores.empty() || !file_store::SavesAsItGoes()) return;
  // Kept before the save waits for anything: a store that goes meanwhile loses no name.
  file_store::Journal(files::kHighScoreFileName, EncodeHighScores(Game.NewHighScores));
  const files::SaveResult saved = files::Save(
      files::kHighScoreFileName, kHighScoreFileSize, [](std::span<const std::uint8_t> on_disk) {
        return EncodeHighScoreTable(TableOnDiskWithNewEntries(on_disk));
      });
  if (saved.error == 0) ResultsSaved();
}

std::vector<std::uint8_t> TableWithJournal(std::span<const std::uint8_t> on_disk,
                                           std::span<const std::uint8_t> journal) {
  HighScoreRanks table = TableOfFile(on_disk);
  for (const HighScoreEntry& entry : DecodeHighScores(journal)) Enter(table, entry);
  return EncodeHighScoreTable(table);
}
