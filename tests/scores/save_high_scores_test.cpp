#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "case_name.h"
#include "child_process.h"
#include "high_score_fixture.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/quit.h"
#include "scores/high_scores.h"
#include "typist.h"

namespace {

using test_cases::PrintTo;

// The last run's file, which a failed save must leave as it was.
const Bytes& PreviousFile() {
  static const Bytes file = Joined({
      RecordBytes(10, "Last run..", 70000),
      RecordBytes(10, "Bo Landsky", 60000),
      RecordBytes(10, "Corvid....", 50000),
      RecordBytes(10, "Sandy Frey", 40000),
      RecordBytes(10, "Quintar...", 30000),
      RecordBytes(10, "Quintar...", 25000),
      RecordBytes(10, "Quintar...", 20000),
      RecordBytes(10, "Quintar...", 15000),
      RecordBytes(10, "Quintar...", 10000),
      RecordBytes(10, "Quintar...", 5000),
  });
  return file;
}

std::string Repeated(std::string_view text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

class SaveHighScoresTest : public HighScoreTest {
 protected:
  // The previous file is loaded and a new best entry is made during the run.
  void LoadPreviousFileAndPlay() {
    WriteFileBytes(kHighScoreFileName, PreviousFile());
    LoadHighScores();
    PlayGameWithName(99999, "New best\r");
  }
};

TEST_F(SaveHighScoresTest, ANewFileHoldsTheTableOfTheMomentOfExit) {
  LoadHighScores();
  PlayGameWithName(7000, "Last\r");
  SaveHighScores();
  Bytes expected = BuiltInFile();
  const Bytes last = RecordBytes(10, "Last......", 7000);
  std::copy(last.begin(), last.end(), expected.end() - 15);
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName), expected);
  EXPECT_EQ(FolderNames(), std::set<std::string>{kHighScoreFileName});
  EXPECT_EQ(headless::ConsoleText(), "");
}

TEST_F(SaveHighScoresTest, TheSavedFileKeepsThePermissionsOfTheOldOne) {
  WriteFileBytes(kHighScoreFileName, PreviousFile());
  ASSERT_EQ(::chmod(kHighScoreFileName, 0640), 0);
  LoadHighScores();
  SaveHighScores();
  struct stat status {};
  ASSERT_EQ(::stat(kHighScoreFileName, &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
}

struct RetryCase {
  const char* name;
  std::string keys;  // "\0" + a code is an extended key
  int prompts;
};

class ReadOnlyFileTest : public SaveHighScoresTest,
                         public ::testing::WithParamInterface<RetryCase> {};

TEST_P(ReadOnlyFileTest, AsksAgainUntilNAndThenEndsWithExitCode1AndNothingMore) {
  LoadPreviousFileAndPlay();
  ASSERT_EQ(::chmod(kHighScoreFileName, 0444), 0);
  Typist::Type(GetParam().keys);
  EXPECT_EQ(StopCode(SaveHighScores), 1);
  EXPECT_EQ(headless::ConsoleText(), Repeated(kRetryPrompt, GetParam().prompts));
  EXPECT_FALSE(keyboard::KeyPressed());
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName), PreviousFile());
  EXPECT_EQ(FolderNames(), std::set<std::string>{kHighScoreFileName});
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Answers, ReadOnlyFileTest,
    ::testing::Values(RetryCase{"CapitalN", "N", 1}, RetryCase{"SmallN", "n", 1},
                      RetryCase{"YesThenNo", "YN", 2},
                      RetryCase{"AnyKeyRetries",
                                "\r\x1b"
                                "5yQn",
                                6},
                      // The leading zero asks again; the scan code 78, an "N", answers no.
                      RetryCase{"ExtendedKeyCountsTwice", "\0N"s, 2}),
    CaseName{});

TEST_F(SaveHighScoresTest, ADirectoryInTheFilesPlaceGivesTheRetryPrompt) {
  LoadHighScores();
  std::filesystem::create_directory(kHighScoreFileName);
  headless::PushKeys("n");
  EXPECT_EQ(StopCode(SaveHighScores), 1);
  EXPECT_EQ(headless::ConsoleText(), kRetryPrompt);
}

TEST_F(SaveHighScoresTest, LeavingTheGameAtThePromptAnswersNo) {
  LoadPreviousFileAndPlay();
  ASSERT_EQ(::chmod(kHighScoreFileName, 0444), 0);
  quit::Request();
  EXPECT_EQ(StopCode(SaveHighScores), 1);
  EXPECT_EQ(headless::ConsoleText(), kRetryPrompt);
  EXPECT_EQ(Game.LastKey, 'N');
}

// Makes the read-only file writable when the player answers, as a player would do before
// pressing "Y".
void MakeWritableOnKeyRead() {
  ::chmod(kHighScoreFileName, 0644);
}

TEST_F(SaveHighScoresTest, ARetryThatSucceedsSavesTheTable) {
  LoadPreviousFileAndPlay();
  ASSERT_EQ(::chmod(kHighScoreFileName, 0444), 0);
  headless::OnKeyboardCall(MakeWritableOnKeyRead);
  headless::PushKeys("Y");
  EXPECT_EQ(StopCode(SaveHighScores), std::nullopt);
  EXPECT_EQ(headless::ConsoleText(), kRetryPrompt);
  const Bytes expected = Joined({RecordBytes(10, "New best..", 99999),
                                 Bytes(PreviousFile().begin(), PreviousFile().end() - 15)});
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName), expected);
}

// A disk with room for `bytes` bytes of the new file: writes beyond it fail or fall short.
// With SIGXFSZ left at its default, the first write past the limit kills the program instead.
void LimitFileSize(rlim_t bytes, bool crash) {
  const rlimit limit{bytes, bytes};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  ::signal(SIGXFSZ, crash ? SIG_DFL : SIG_IGN);
}

TEST_F(SaveHighScoresTest, AFileSizeLimitGivesTheRetryPromptAndKeepsTheOldFile) {
  LoadPreviousFileAndPlay();
  // Room for six and a half records: the new file falls short, and the old one is no room
  // either. The child ends with the stop's code when the prompt was shown once, else with 2.
  const ChildEnd end = RunInChild([] {
    LimitFileSize(100, false);
    headless::PushKeys("n");
    try {
      SaveHighScores();
    } catch (const process::ExitRequest& exit) {
      return headless::ConsoleText() == kRetryPrompt ? exit.code : 2;
    }
    return 0;
  });
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.code, 1);
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName), PreviousFile());
  EXPECT_EQ(FolderNames(), std::set<std::string>{kHighScoreFileName});
}

TEST_F(SaveHighScoresTest, ACrashDuringTheSaveLeavesTheOldFileForTheNextRun) {
  LoadPreviousFileAndPlay();
  // Nine records fit; the write past them kills the program before anything is renamed.
  const ChildEnd end = RunInChild([] {
    LimitFileSize(135, true);
    SaveHighScores();
    return 0;
  });
  EXPECT_FALSE(end.exited);
  EXPECT_EQ(end.code, SIGXFSZ);
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName), PreviousFile());

  // The next run loads the old table and saves over the crashed run's leftovers.
  NewRun();
  LoadHighScores();
  EXPECT_EQ(Game.HighScoreTable[1].Name.View(), "Last run..");
  SaveHighScores();
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName), PreviousFile());
  EXPECT_EQ(FolderNames(), std::set<std::string>{kHighScoreFileName});
}

}  // namespace
