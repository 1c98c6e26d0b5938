// Two players, one file: the save locks the file, reads the table on disk as it is now and puts
// this run's results into it, so that a save of another run since this one started loses
// nothing. A lock that another save keeps too long leads to the retry prompt.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "case_name.h"
#include "child_process.h"
#include "high_score_fixture.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "scores/high_scores.h"
#include "scores/listings.h"
#include "table_in_memory.h"

namespace {

using test_cases::PrintTo;

using namespace std::chrono_literals;

// The file both runs load at their start.
const Table kOldTable = {
    {"Old 1000..", 1000}, {"Old 900...", 900}, {"Old 800...", 800}, {"Old 700...", 700},
    {"Old 600...", 600},  {"Old 500...", 500}, {"Old 400...", 400}, {"Old 300...", 300},
    {"Old 200...", 200},  {"Old 100...", 100},
};

struct Result {
  std::string keys;  // typed at name entry
  std::int32_t score;
};

// Tables written as the rows put into the old one: each case says at which rank every row stands.
struct MergeCase {
  const char* name;
  std::vector<InsertedRow> on_disk;  // what the other run's save left while this one played
  std::vector<Result> this_run;      // this run's games, in order
  std::vector<InsertedRow> saved;    // the file after this run's save
};

class MergeTest : public HighScoreTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(MergeTest, TheTableOnDiskGetsThisRunsResultsInTheOrderTheyWereMade) {
  WriteFileBytes(kHighScoreFileName, Encode(kOldTable));
  LoadHighScores();
  for (const Result& result : GetParam().this_run) PlayGameWithName(result.score, result.keys);
  WriteFileBytes(kHighScoreFileName, Encode(WithRows(kOldTable, GetParam().on_disk)));
  SaveHighScores();
  const Table saved = WithRows(kOldTable, GetParam().saved);
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName), Encode(saved));
  // The table in memory is the one saved, for the summary.
  for (std::size_t rank = 1; rank <= kRanks; ++rank) {
    EXPECT_EQ(Game.HighScoreTable[rank].Name.View(), saved[rank - 1].name);
    EXPECT_EQ(Game.HighScoreTable[rank].Score, saved[rank - 1].score);
  }
}

// Another run's ten results, every one above this run's.
const std::vector<InsertedRow> kOtherRunsTen = {{1, "Bert......", 9000}, {2, "Bert......", 8000},
                                                {3, "Bert......", 7000}, {4, "Bert......", 6000},
                                                {5, "Bert......", 5000}, {6, "Bert......", 4000},
                                                {7, "Bert......", 3000}, {8, "Bert......", 2000},
                                                {9, "Bert......", 1500}, {10, "Bert......", 1200}};

INSTANTIATE_TEST_SUITE_P(
    Cases, MergeTest,
    ::testing::Values(
        MergeCase{"OtherRunHigher",
                  {{4, "Bert......", 750}},
                  {{"Anna\r", 650}},
                  {{4, "Bert......", 750}, {6, "Anna......", 650}}},
        // An equal score goes below the one that was there first.
        MergeCase{"EqualScoresBelowTheOtherRuns",
                  {{5, "Bert......", 650}},
                  {{"Anna\r", 650}, {"Cleo\r", 650}, {"Dora\r", 2000}},
                  {{1, "Dora......", 2000},
                   {6, "Bert......", 650},
                   {7, "Anna......", 650},
                   {8, "Cleo......", 650}}},
        // This run's results are below all of the other run's, and leave the table again.
        MergeCase{"OtherRunFillsTheTable",
                  kOtherRunsTen,
                  {{"Anna\r", 1100}, {"Anna\r", 150}},
                  kOtherRunsTen},
        // A loaded order is kept; a result goes in at the first lower score, as in name entry.
        MergeCase{"UnsortedFileOnDisk",
                  {{1, "Low 5.....", 5}, {2, "High 800..", 800}},
                  {{"Anna\r", 650}},
                  {{1, "Anna......", 650}, {2, "Low 5.....", 5}, {3, "High 800..", 800}}}),
    CaseName{});

TEST_F(HighScoreTest, WhenNobodyElseSavedTheFileIsTheTableOfThisRunByteForByte) {
  // Names with leftover bytes and a length byte above ten, as an old file may hold them.
  const Bytes file = Joined({
      RecordBytes(3, "Ann", 5000, 0xEE),
      RecordBytes(255, "Overlong..", 4000),
      RecordBytes(10, "Old 3000..", 3000),
      RecordBytes(10, "Old 2000..", 2000),
      RecordBytes(10, "Old 1000..", 1000),
      RecordBytes(10, "Old 900...", 900),
      RecordBytes(10, "Old 800...", 800),
      RecordBytes(10, "Old 700...", 700),
      RecordBytes(0, "", 600, 0x5F),
      RecordBytes(10, "Old 500...", 500),
  });
  WriteFileBytes(kHighScoreFileName, file);
  LoadHighScores();
  PlayGameWithName(3000, "Tie\r");
  PlayGameWithName(6000, "Best\r");
  PlayGameWithName(550, "Low\r");
  ASSERT_EQ(Game.HighScoreTable[5].Name.View(), "Tie.......");
  // What the save wrote before it merged: the table of the run, record by record.
  const Bytes expected = FileOf(Game.HighScoreTable);
  SaveHighScores();
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName), expected);
}

// The file as another save may leave it, or as someone else may, while this run plays.
struct DamageCase {
  const char* name;
  std::function<void()> damage;
};

class DamagedSinceTheStartTest : public HighScoreTest,
                                 public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSinceTheStartTest, AFileTheLoadWouldNotTakeGivesTheBuiltInTableAndKeepsThisRuns) {
  WriteFileBytes(kHighScoreFileName, Encode(kOldTable));
  LoadHighScores();
  PlayGameWithName(95000, "Anna\r");
  GetParam().damage();
  EXPECT_EQ(StopCode(SaveHighScores), std::nullopt);
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName),
            Encode(WithRows(BuiltInTable(), {{1, "Anna......", 95000}})));
  EXPECT_EQ(headless::ConsoleText(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedSinceTheStartTest,
    ::testing::Values(DamageCase{"Removed", [] { std::filesystem::remove(kHighScoreFileName); }},
                      DamageCase{"Emptied", [] { WriteFileBytes(kHighScoreFileName, {}); }},
                      DamageCase{"Cut",
                                 [] {
                                   Bytes file = Encode(kOldTable);
                                   file.resize(149);
                                   WriteFileBytes(kHighScoreFileName, file);
                                 }}),
    CaseName{});

TEST_F(HighScoreTest, TheSummaryListsTheTableAsSaved) {
  WriteFileBytes(kHighScoreFileName, Encode(kOldTable));
  LoadHighScores();
  PlayGameWithName(650, "Anna\r");
  Game.GamesPlayed = 1;
  Table other = kOldTable;
  other[0] = {"Bert......", 5000};
  WriteFileBytes(kHighScoreFileName, Encode(other));
  SaveHighScores();
  ShowFarewell();
  const std::string text = headless::ConsoleText();
  EXPECT_NE(text.find("Bert......  5000\nOld 900...  900\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Old 700...  700\nAnna......  650\nOld 600...  600\n"), std::string::npos)
      << text;
}

// The lock another save holds: a flock on the file, as every save of the game takes it.
class HeldLock {
 public:
  explicit HeldLock(const char* path) : fd_(::open(path, O_RDWR | O_CLOEXEC)) {
    EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0) << "the lock is taken already";
  }
  ~HeldLock() { Release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  int Fd() const { return fd_; }
  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

const Bytes& AnnasTable() {
  static const Bytes file = Encode(WithRows(kOldTable, {{5, "Anna......", 650}}));
  return file;
}

int RunWithAnna() {
  LoadHighScores();
  PlayGameWithName(650, "Anna\r");
  headless::PushKeys("n");
  SaveHighScores();
  return headless::ConsoleText().empty() ? 0 : 3;
}

TEST_F(HighScoreTest, ASaveWaitsWhileAnotherHoldsTheLock) {
  WriteFileBytes(kHighScoreFileName, Encode(kOldTable));
  HeldLock lock(kHighScoreFileName);
  int waiting[2];
  ASSERT_EQ(::pipe(waiting), 0);
  // Another run, which has not the test's lock: it says when it finds the lock held, and waits
  // for as long as it is held.
  Child other([&] {
    ::close(lock.Fd());
    ::close(waiting[0]);
    files::SetLockWait([&, told = false](auto) mutable {
      if (!told) told = ::write(waiting[1], "w", 1) == 1;
      std::this_thread::sleep_for(1ms);
      return true;
    });
    return RunWithAnna();
  });
  ::close(waiting[1]);
  char said = 0;
  ASSERT_EQ(::read(waiting[0], &said, 1), 1) << "the other run ended without waiting";
  ::close(waiting[0]);
  EXPECT_FALSE(other.Ended()) << "the save went ahead while the lock was held";
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName), Encode(kOldTable));
  lock.Release();
  const ChildEnd end = other.WaitAtMost(20s);
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.code, 0);
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName), AnnasTable());
}

// Held by a run that is stuck: released only when the player, at the retry prompt, answers.
HeldLock* stuck_lock = nullptr;
bool unchanged_at_the_prompt = false;

void ReleaseTheStuckLock() {
  unchanged_at_the_prompt = ReadFileBytes(kHighScoreFileName) == Encode(kOldTable);
  if (stuck_lock) stuck_lock->Release();
}

TEST_F(HighScoreTest, ALockHeldPastTheWaitGivesTheRetryPrompt) {
  WriteFileBytes(kHighScoreFileName, Encode(kOldTable));
  LoadHighScores();
  PlayGameWithName(650, "Anna\r");
  HeldLock lock(kHighScoreFileName);
  stuck_lock = &lock;
  // The wait is over at once, as the game's is after five seconds.
  files::SetLockWait([](auto) { return false; });
  headless::OnKeyboardCall(ReleaseTheStuckLock);
  headless::PushKeys("Y");
  EXPECT_EQ(StopCode(SaveHighScores), std::nullopt);
  stuck_lock = nullptr;
  EXPECT_EQ(headless::ConsoleText(), kRetryPrompt);
  EXPECT_TRUE(unchanged_at_the_prompt);
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName), AnnasTable());
}

TEST_F(HighScoreTest, ARunKilledWhileItHoldsTheLockLeavesNoLockBehind) {
  WriteFileBytes(kHighScoreFileName, Encode(kOldTable));
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  {
    // Killed while it merges, under the lock.
    Child killed([&] {
      files::Save(kHighScoreFileName, 150, [&](auto) {
        [[maybe_unused]] const ssize_t ignored = ::write(ready[1], "l", 1);
        ::pause();
        return std::vector<std::uint8_t>{};
      });
      return 0;
    });
    char locked = 0;
    ASSERT_EQ(::read(ready[0], &locked, 1), 1);
    ASSERT_EQ(locked, 'l');
    ::kill(killed.Pid(), SIGKILL);
    EXPECT_FALSE(killed.Wait().exited);
  }
  ::close(ready[0]);
  ::close(ready[1]);
  // With the lock still held this save would wait, and end at the prompt with "n".
  EXPECT_EQ(RunWithAnna(), 0) << headless::ConsoleText();
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName), AnnasTable());
}

}  // namespace
