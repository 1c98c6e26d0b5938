// The save where the file system or the disk fails it: locks it cannot give, a new file that has
// no room or meets an I/O error. The save goes on where it still can and asks the player where it
// cannot; the old table is never damaged.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <set>
#include <string>

#include "case_name.h"
#include "child_process.h"
#include "failing_calls.h"
#include "high_score_fixture.h"

namespace {

using test_cases::PrintTo;

using failing_calls::Call;

class SaveFaultsTest : public HighScoreTest {
 protected:
  void TearDown() override {
    failing_calls::Clear();
    HighScoreTest::TearDown();
  }
};

ino_t InodeOf(const char* path) {
  struct stat status {};
  EXPECT_EQ(::stat(path, &status), 0) << path;
  return status.st_ino;
}

struct NoLockCase {
  const char* name;
  int error;
};

class NoLocksTest : public SaveFaultsTest, public ::testing::WithParamInterface<NoLockCase> {};

// The first save made the file; every one after it meets the file system's refusal to lock.
TEST_P(NoLocksTest, EverySaveGoesOnWithoutTheLock) {
  WriteFileBytes(kHighScoreFileName, BuiltInFile());
  failing_calls::Fail(Call::kFlock, GetParam().error);
  EXPECT_EQ(RunWithNewBest(), 0) << headless::ConsoleText();
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName), WithNewBest());

  NewRun();
  EXPECT_EQ(RunWithNewBest(), 0) << headless::ConsoleText();
  const Bytes first = WithNewBest();
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName),
            Joined({RecordBytes(10, "New best..", 99999), Bytes(first.begin(), first.end() - 15)}));
  EXPECT_EQ(FolderNames(), std::set<std::string>{kHighScoreFileName});
}

INSTANTIATE_TEST_SUITE_P(FileSystems, NoLocksTest,
                         ::testing::Values(NoLockCase{"NoLockService", ENOLCK},
                                           NoLockCase{"LocksNotSupported", EOPNOTSUPP},
                                           NoLockCase{"NoLockCall", ENOSYS}),
                         CaseName{});

// Ten games leaving at once where the file system has no locks, five times over: every save
// succeeds and the file keeps all ten results, none lost to a neighbour's merge or sweep.
TEST_F(SaveFaultsTest, TenSavesAtOnceWithoutLocksKeepEveryResult) {
  constexpr int kSavers = 10;
  failing_calls::Fail(Call::kFlock, ENOLCK);
  for (int round = 0; round < 5; ++round) {
    WriteFileBytes(kHighScoreFileName, BuiltInFile());
    LoadHighScores();
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<std::unique_ptr<Child>> savers;
    for (int saver = 0; saver < kSavers; ++saver) {
      savers.push_back(std::make_unique<Child>([&] {
        ::close(start[1]);
        char go = 0;
        if (::read(start[0], &go, 1) < 0) return 3;
        const std::string name = "Saver " + std::to_string(saver);
        Game.NewHighScores = {{std::string_view(name), 100000 + saver}};
        headless::PushKeys("n");
        SaveHighScores();
        return 0;
      }));
    }
    ::close(start[0]);
    ::close(start[1]);  // every saver starts now
    for (auto& saver : savers) {
      const ChildEnd end = saver->WaitAtMost(std::chrono::seconds(60));
      EXPECT_TRUE(end.exited && end.code == 0) << "round " << round << ": " << end.code;
    }
    std::set<std::string> names;
    for (const Entry& entry : Decode(ReadFileBytes(kHighScoreFileName).value_or(Bytes{}))) {
      names.insert(entry.name);
    }
    for (int saver = 0; saver < kSavers; ++saver) {
      EXPECT_TRUE(names.contains("Saver " + std::to_string(saver))) << "round " << round;
    }
    EXPECT_EQ(FolderNames(), std::set<std::string>{kHighScoreFileName}) << "round " << round;
  }
}

struct NewFileCase {
  const char* name;
  Call call;
  int error;
  // A failed flush comes after the old file took the new table: only the disk may not have it.
  bool rewritten_before_the_failure = false;
};

class NewFileFailsTest : public SaveFaultsTest,
                         public ::testing::WithParamInterface<NewFileCase> {};

// The old file's own blocks take the new table: it is rewritten where it is.
TEST_P(NewFileFailsTest, TheOldFileIsRewrittenInPlace) {
  WriteFileBytes(kHighScoreFileName, BuiltInFile());
  const ino_t inode = InodeOf(kHighScoreFileName);
  failing_calls::Fail(GetParam().call, GetParam().error, ".tmp");
  EXPECT_EQ(RunWithNewBest(), 0) << headless::ConsoleText();
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName), WithNewBest());
  EXPECT_EQ(InodeOf(kHighScoreFileName), inode);
  EXPECT_EQ(FolderNames(), std::set<std::string>{kHighScoreFileName});
}

// Without an old file there is no place to rewrite: the player is asked.
TEST_P(NewFileFailsTest, WithoutAnOldFileGivesTheRetryPrompt) {
  failing_calls::Fail(GetParam().call, GetParam().error, ".tmp");
  EXPECT_EQ(RunWithNewBest(), 1);
  EXPECT_EQ(FolderNames(), std::set<std::string>{});
}

// The old file fails the same way: the player is asked, and the file holds a whole table. Given
// up, the game says so where it may be the new one.
TEST_P(NewFileFailsTest, WhereTheOldFileFailsTooGivesTheRetryPrompt) {
  WriteFileBytes(kHighScoreFileName, BuiltInFile());
  failing_calls::Fail(GetParam().call, GetParam().error);
  EXPECT_EQ(RunWithNewBest(GetParam().rewritten_before_the_failure ? kRetryPromptResultsMayBeOnDisk
                                                                   : kRetryPrompt),
            1)
      << headless::ConsoleText();
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName),
            GetParam().rewritten_before_the_failure ? WithNewBest() : BuiltInFile());
  EXPECT_EQ(FolderNames(), std::set<std::string>{kHighScoreFileName});
}

INSTANTIATE_TEST_SUITE_P(
    Disks, NewFileFailsTest,
    ::testing::Values(NewFileCase{"FullDiskAtTheWrite", Call::kPwrite, ENOSPC},
                      NewFileCase{"QuotaAtTheWrite", Call::kPwrite, EDQUOT},
                      NewFileCase{"InputOutputErrorAtTheWrite", Call::kPwrite, EIO},
                      NewFileCase{"InputOutputErrorAtTheFlush", Call::kFsync, EIO, true},
                      NewFileCase{"FullDiskAtTheCut", Call::kFtruncate, ENOSPC, true}),
    CaseName{});

struct LandedCase {
  const char* name;
  Call call;
  int error;
  std::string answers;  // to the retry prompts, the last one "n"
};

class FailedAfterTheBytesLandedTest : public SaveFaultsTest,
                                      public ::testing::WithParamInterface<LandedCase> {};

// The file rewritten in place took the new table before the call that failed (as a network file
// system or a quota reports a full disk): a try again finds this run's result there already and
// never puts it in twice, and the player who gives up is told that the file may hold it.
TEST_P(FailedAfterTheBytesLandedTest, TryingAgainNeverDoublesTheResult) {
  WriteFileBytes(kHighScoreFileName, BuiltInFile());
  failing_calls::Fail(GetParam().call, GetParam().error);
  LoadHighScores();
  PlayGameWithName(99999, "New best\r");
  headless::PushKeys(GetParam().answers);
  EXPECT_EQ(StopCode(SaveHighScores), 1);
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName), WithNewBest());
  std::string said;
  for (std::size_t tries = 1; tries < GetParam().answers.size(); ++tries) said += kRetryPrompt;
  EXPECT_EQ(headless::ConsoleText(), said + kRetryPromptResultsMayBeOnDisk);
}

// A try that succeeds after ones that failed saves the result once, beside another player's.
TEST_F(SaveFaultsTest, ASaveThatSucceedsAfterFailedTriesKeepsEachResultOnce) {
  WriteFileBytes(kHighScoreFileName, BuiltInFile());
  failing_calls::Fail(Call::kFsync, EIO);
  LoadHighScores();
  PlayGameWithName(99999, "New best\r");
  headless::PushKeys("y");
  static int reads = 0;
  reads = 0;
  // At the second prompt, another player's save has come in and the disk is well again.
  headless::OnKeyboardCall([] {
    if (++reads != 2) return;
    failing_calls::Clear();
    WriteFileBytes(
        kHighScoreFileName,
        Encode(WithRows(BuiltInTable(), {{1, "New best..", 99999}, {2, "Other", 88888}})));
    headless::PushKeys("y");
  });
  EXPECT_EQ(StopCode(SaveHighScores), std::nullopt);
  headless::OnKeyboardCall(nullptr);
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName),
            Encode(WithRows(BuiltInTable(), {{1, "New best..", 99999}, {2, "Other", 88888}})));
}

INSTANTIATE_TEST_SUITE_P(
    Disks, FailedAfterTheBytesLandedTest,
    ::testing::Values(LandedCase{"AFlushFailedOnce", Call::kFsync, EIO, "n"},
                      LandedCase{"AFlushFailedThreeTimes", Call::kFsync, EIO, "yyn"},
                      LandedCase{"ACutFailedTwice", Call::kFtruncate, EDQUOT, "yn"}),
    CaseName{});

}  // namespace
