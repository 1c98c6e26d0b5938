// The real program when the machine fails it: a file size limit and a disk that fills up during
// the save, the program killed in the middle of saving, and a directory where the high-score file
// should be. The old table is never lost.
#include <signal.h>

#include <random>
#include <thread>

#include "session.h"

namespace e2e {
namespace {

// Level 9, ESC at once and Enter for the name: ten full stops with 82 points at rank 1 of the
// low table. Ends at "ANOTHER (Y/N)".
void PlayGameWithEntry(Session& session) {
  session.PlayGameEndedAtOnce("\r");
}

// The program may not make a file longer than 100 bytes: neither the new file nor the old one
// can take the table, and the player is asked.
TEST(FileSizeLimitTest, TheSaveGivesTheRetryPromptAndKeepsThePreviousFile) {
  SessionOptions options = WithFile(Encode(LowTable()));
  // No sound file: it would fill the allowance first.
  options.audio = Audio::kNone;
  options.file_size_limit = 100;
  Session session(options);
  PlayGameWithEntry(session);
  session.Press({"n"});
  ASSERT_TRUE(session.Game().WaitForText(kSaveRetryPrompt, 20s)) << session.Game().Text();
  session.Type("n");
  const auto end = session.Game().WaitForExit(20s);
  ASSERT_TRUE(end.has_value()) << session.Game().Text();
  EXPECT_TRUE(end->exited);
  EXPECT_EQ(end->code, 1);
  EXPECT_EQ(session.Game().Text().find("Thanks for playing"), std::string::npos);
  // The write itself failed: the old table is kept, and the game claims nothing else.
  EXPECT_EQ(session.Game().Text().find(kResultsMayBeOnDisk), std::string::npos);
  EXPECT_EQ(ReadFileBytes(session.HighScorePath()), Encode(LowTable()));
  // Nothing half-written is left beside it.
  for (const auto& entry : std::filesystem::directory_iterator(session.Directory())) {
    EXPECT_EQ(entry.path().filename(), "QUINTAR.HIS");
  }
  EXPECT_TRUE(session.TerminalRestored());
}

// A disk of one page, which the old file fills: the new file gets no room, and the old file's own
// block takes the new table.
TEST(FullDiskTest, TheOldFileIsRewrittenInPlace) {
  SessionOptions options = WithFile(Encode(LowTable()));
  options.audio = Audio::kNone;
  options.small_disk = 4096;
  Session session(options);
  if (!session.Started()) GTEST_SKIP() << "no small file system can be mounted here";
  PlayGameWithEntry(session);
  session.Press({"n"});
  ASSERT_TRUE(session.Game().WaitForText(kClosingPrompt, 20s)) << session.Game().Text();
  session.Type("\r");
  const auto end = session.Game().WaitForExit(20s);
  ASSERT_TRUE(end.has_value()) << session.Game().Text();
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(session.Game().Text().find(kSaveRetryPrompt), std::string::npos);
  EXPECT_EQ(ReadFileBytes(session.HighScorePath()),
            Encode(WithRows(LowTable(), {{1, "..........", 82}})));
  for (const auto& entry : std::filesystem::directory_iterator(session.Directory())) {
    EXPECT_EQ(entry.path().filename(), "QUINTAR.HIS");
  }
  EXPECT_TRUE(session.TerminalRestored());
}

TEST(KilledDuringSaveTest, FileIsAlwaysTheOldOrTheNewTable) {
  const Bytes old_file = Encode(LowTable());
  const Bytes new_file = Encode(WithRows(LowTable(), {{1, "..........", 82}}));
  SessionOptions options = WithFile(old_file);
  options.audio = Audio::kNone;
  Session session(options);

  // How long leaving takes from the "N" to the summary, which follows the save.
  PlayGameWithEntry(session);
  const auto start = std::chrono::steady_clock::now();
  session.Type("n");
  ASSERT_TRUE(session.Game().WaitForText("Thanks for playing", 20s));
  const auto leaving = std::chrono::steady_clock::now() - start;
  session.Type("\r");
  ASSERT_TRUE(session.Game().WaitForExit(20s).has_value());
  ASSERT_EQ(ReadFileBytes(session.HighScorePath()), new_file);

  std::mt19937 random(20240601);
  std::uniform_int_distribution<long> delay(
      0, std::chrono::duration_cast<std::chrono::microseconds>(leaving).count() * 3 / 2);
  int old_seen = 0;
  int new_seen = 0;
  constexpr int kRuns = 12;
  for (int run = 0; run < kRuns; ++run) {
    WriteFileBytes(session.HighScorePath(), old_file);
    session.Launch(options);
    PlayGameWithEntry(session);
    session.Type("n");
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    session.Game().Signal(SIGKILL);
    ASSERT_TRUE(session.Game().WaitForExit(10s).has_value());
    const auto bytes = ReadFileBytes(session.HighScorePath());
    ASSERT_TRUE(bytes.has_value()) << "run " << run << ": the file is gone";
    if (*bytes == old_file) {
      ++old_seen;
    } else {
      ASSERT_EQ(*bytes, new_file) << "run " << run << ": " << bytes->size() << " bytes";
      ++new_seen;
    }
  }
  RecordProperty("old_tables", old_seen);
  RecordProperty("new_tables", new_seen);
}

// A directory holding a file of the player's where "QUINTAR.HIS" belongs, and a game played to
// the save's retry prompt.
void ReachTheRetryPromptWithADirectoryInPlace(Session& session) {
  const std::filesystem::path directory = session.HighScorePath();
  std::filesystem::create_directory(directory);
  WriteFileBytes((directory / "keep").string(), {1, 2, 3});
  session.StartAtLevel('9');
  // The table is the built-in one, without a word; 82 points enter nothing.
  ASSERT_TRUE(session.WaitForFallingPiece());
  session.Type("\x1b");
  ASSERT_TRUE(session.WaitForPrompt("ANOTHER (Y/N)"));
  session.Press({"n"});
  ASSERT_TRUE(session.Game().WaitForText(kSaveRetryPrompt, 20s)) << session.Game().Text();
}

TEST(DirectoryInPlaceOfTheFileTest, RetryPromptUntilThePlaceIsFreeAndNothingIsLost) {
  Session session;
  const std::filesystem::path directory = session.HighScorePath();
  ASSERT_NO_FATAL_FAILURE(ReachTheRetryPromptWithADirectoryInPlace(session));
  // The player moves the directory out of the way and tries again.
  const std::filesystem::path moved = session.Directory() / "moved";
  std::filesystem::rename(directory, moved);
  session.Type("y");
  ASSERT_TRUE(session.Game().WaitForText(kClosingPrompt, 20s)) << session.Game().Text();
  session.Type("\r");
  const auto end = session.Game().WaitForExit(20s);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(ReadFileBytes(session.HighScorePath()), Encode(BuiltInTable()));
  EXPECT_EQ(ReadFileBytes((moved / "keep").string()), (Bytes{1, 2, 3}));
  EXPECT_TRUE(session.TerminalRestored());
}

TEST(DirectoryInPlaceOfTheFileTest, NoAtTheRetryPromptEndsWithCode1AndLeavesTheDirectory) {
  Session session;
  const std::filesystem::path directory = session.HighScorePath();
  ASSERT_NO_FATAL_FAILURE(ReachTheRetryPromptWithADirectoryInPlace(session));
  session.Type("N");
  const auto end = session.Game().WaitForExit(20s);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 1);
  EXPECT_TRUE(std::filesystem::is_directory(directory));
  EXPECT_EQ(ReadFileBytes((directory / "keep").string()), (Bytes{1, 2, 3}));
  EXPECT_TRUE(session.TerminalRestored());
}

}  // namespace
}  // namespace e2e
