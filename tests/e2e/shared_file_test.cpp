// Two players, one high-score file: two real runs in one folder, each entering a result and
// leaving in either order or both at once, keep both results; the save waits for another save's
// lock and, when that lock is held too long, asks the player; a run killed while it holds the
// lock leaves no lock behind.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "session.h"

namespace e2e {
namespace {

// Level 9, ESC at the first piece and `name` at the name entry: a result above every entry of
// the low table. Ends at "ANOTHER (Y/N)".
void PlayGameWithName(Session& session, const std::string& name) {
  session.StartAtLevel('9');
  ASSERT_TRUE(session.WaitForFallingPiece());
  session.Type("\x1b");
  ASSERT_TRUE(
      session.WaitForFrame([](const Frame& f) { return ShowsText(f, 230, 70, "Your name?", 2); }));
  session.Type(name + "\r");
  ASSERT_TRUE(session.WaitForPrompt("ANOTHER (Y/N)"));
}

// The last score and the table of a run's summary.
struct Summary {
  long last_score = -1;
  Table table;
};

std::optional<Summary> SummaryOf(const std::string& text) {
  const std::string last = "The last score was ";
  const std::string heading = ".\n\nThe best results are :\n\n";
  const auto start = text.find(last);
  const auto end = text.find(heading, start);
  if (start == std::string::npos || end == std::string::npos) return std::nullopt;
  Summary summary;
  summary.last_score = std::stol(text.substr(start + last.size(), end - start - last.size()));
  std::istringstream lines(text.substr(end + heading.size()));
  std::string line;
  for (int rank = 1; rank <= 10 && std::getline(lines, line); ++rank) {
    const auto gap = line.rfind("  ");
    if (gap == std::string::npos) return std::nullopt;
    summary.table.push_back({line.substr(0, gap), std::stoi(line.substr(gap + 2))});
  }
  return summary;
}

// Leaves at "ANOTHER (Y/N)" and waits for the closing prompt.
void Leave(Session& session) {
  session.Press({"n"});
}

::testing::AssertionResult LeftWithCode0(Session& session) {
  if (!session.Game().WaitForText(kClosingPrompt, 30s)) {
    return ::testing::AssertionFailure() << "no closing prompt:\n" << session.Game().Text();
  }
  session.Type("\r");
  const auto end = session.Game().WaitForExit(20s);
  if (!end || !end->exited || end->code != 0) {
    return ::testing::AssertionFailure() << "did not exit with code 0:\n" << session.Game().Text();
  }
  return ::testing::AssertionSuccess();
}

enum class Order { kFirstLeavesFirst, kSecondLeavesFirst, kBothAtOnce };

struct OrderCase {
  const char* name;
  Order order;
  friend void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }
};

class TwoRunsTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(TwoRunsTest, BothResultsAreInTheFileAboveTheOlderEntries) {
  SessionOptions options = WithFile(Encode(LowTable()));
  options.audio = Audio::kNone;
  Session first(options);
  SessionOptions beside;
  beside.audio = Audio::kNone;
  beside.directory = first.Directory();
  Session second(beside);
  // Both runs have loaded the low table before either plays.
  ASSERT_TRUE(second.Game().WaitForText(kLevelPrompt, 20s));
  ASSERT_NO_FATAL_FAILURE(PlayGameWithName(first, "Anna"));
  ASSERT_NO_FATAL_FAILURE(PlayGameWithName(second, "Bert"));

  switch (GetParam().order) {
    case Order::kFirstLeavesFirst:
      Leave(first);
      ASSERT_TRUE(LeftWithCode0(first));
      Leave(second);
      ASSERT_TRUE(LeftWithCode0(second));
      break;
    case Order::kSecondLeavesFirst:
      Leave(second);
      ASSERT_TRUE(LeftWithCode0(second));
      Leave(first);
      ASSERT_TRUE(LeftWithCode0(first));
      break;
    case Order::kBothAtOnce:
      Leave(first);
      Leave(second);
      ASSERT_TRUE(LeftWithCode0(first));
      ASSERT_TRUE(LeftWithCode0(second));
      break;
  }
  const auto anna = SummaryOf(first.Game().Text());
  const auto bert = SummaryOf(second.Game().Text());
  ASSERT_TRUE(anna && bert) << first.Game().Text() << second.Game().Text();
  const Entry anna_entry{"Anna......", static_cast<std::int32_t>(anna->last_score)};
  const Entry bert_entry{"Bert......", static_cast<std::int32_t>(bert->last_score)};
  // Each summary shows the table as its run saved it: the later save's holds both results.
  const Table anna_first = WithResult(WithResult(LowTable(), anna_entry), bert_entry);
  const Table bert_first = WithResult(WithResult(LowTable(), bert_entry), anna_entry);
  const Table saved = first.FileTable();
  if (GetParam().order == Order::kFirstLeavesFirst) {
    EXPECT_EQ(saved, anna_first);
  } else if (GetParam().order == Order::kSecondLeavesFirst) {
    EXPECT_EQ(saved, bert_first);
  }
  EXPECT_TRUE(saved == anna_first || saved == bert_first) << first.Game().Text();
  if (saved == anna_first) {
    EXPECT_EQ(anna->table, WithResult(LowTable(), anna_entry));
    EXPECT_EQ(bert->table, saved);
  } else {
    EXPECT_EQ(bert->table, WithResult(LowTable(), bert_entry));
    EXPECT_EQ(anna->table, saved);
  }
  EXPECT_EQ(ReadBytes(first.HighScorePath())->size(), kFileSize);
  EXPECT_TRUE(first.TerminalRestored());
  EXPECT_TRUE(second.TerminalRestored());
}

INSTANTIATE_TEST_SUITE_P(Orders, TwoRunsTest,
                         ::testing::Values(OrderCase{"FirstLeavesFirst", Order::kFirstLeavesFirst},
                                           OrderCase{"SecondLeavesFirst",
                                                     Order::kSecondLeavesFirst},
                                           OrderCase{"BothAtOnce", Order::kBothAtOnce}),
                         [](const auto& order) { return std::string(order.param.name); });

// The lock of another save: the flock every save of the game takes on the file.
class OtherSavesLock {
 public:
  explicit OtherSavesLock(const std::string& path)
      : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {}
  ~OtherSavesLock() { Release(); }
  OtherSavesLock(const OtherSavesLock&) = delete;
  OtherSavesLock& operator=(const OtherSavesLock&) = delete;
  bool Take() { return ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }
  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

TEST(SaveLockTest, ASaveWaitsForTheLockAndOneHeldTooLongGivesTheRetryPrompt) {
  SessionOptions options = WithFile(Encode(LowTable()));
  options.audio = Audio::kNone;
  Session session(options);
  ASSERT_NO_FATAL_FAILURE(PlayGameWithName(session, "Anna"));
  OtherSavesLock lock(session.HighScorePath());
  ASSERT_TRUE(lock.Take());
  Leave(session);
  // While the lock is held, nothing is written and the summary does not come.
  session.Game().WaitUntil([] { return false; }, 1500ms);
  EXPECT_EQ(session.Game().Text().find("Thanks for playing"), std::string::npos);
  EXPECT_EQ(session.FileTable(), LowTable());
  // A lock held for seconds: the player is asked.
  ASSERT_TRUE(session.Game().WaitForText(kSaveRetryPrompt, 20s)) << session.Game().Text();
  EXPECT_EQ(session.FileTable(), LowTable());
  lock.Release();
  session.Type("y");
  ASSERT_TRUE(LeftWithCode0(session));
  const auto summary = SummaryOf(session.Game().Text());
  ASSERT_TRUE(summary);
  EXPECT_EQ(session.FileTable(),
            WithResult(LowTable(), {"Anna......", static_cast<std::int32_t>(summary->last_score)}));
  EXPECT_TRUE(session.TerminalRestored());
}

// Whether the program holds a flock now, from the system's list of locks.
bool HoldsAFileLock(pid_t pid) {
  std::ifstream locks("/proc/locks");
  std::string line;
  const std::string holder = " " + std::to_string(pid) + " ";
  while (std::getline(locks, line)) {
    if (line.find("FLOCK") != std::string::npos && line.find(holder) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// Whether the process has ended (or is a zombie waiting to be reaped).
bool Ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const auto name_end = line.rfind(") ");
  return name_end == std::string::npos || name_end + 2 >= line.size() ||
         line[name_end + 2] == 'Z' || line[name_end + 2] == 'X';
}

TEST(SaveLockTest, ARunKilledWhileItHoldsTheLockLeavesNoLockBehind) {
  SessionOptions options = WithFile(Encode(LowTable()));
  options.audio = Audio::kNone;
  Session session(options);
  // A quit at the level prompt saves at once; the run is stopped as soon as it holds the lock,
  // seen from outside, and killed there. The save holds it for a moment only, so a few tries
  // may pass before one is caught in it.
  bool caught = false;
  int run = 0;
  for (; run < 20 && !caught; ++run) {
    if (run > 0) session.Launch(options);
    ASSERT_TRUE(session.Game().WaitForText(kLevelPrompt, 20s));
    const pid_t pid = session.Game().Pid();
    session.Game().Signal(SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!caught && std::chrono::steady_clock::now() < deadline && !Ended(pid)) {
      if (HoldsAFileLock(pid)) {
        ::kill(pid, SIGSTOP);
        caught = HoldsAFileLock(pid);
        if (!caught) ::kill(pid, SIGCONT);
      }
    }
    session.Game().Signal(SIGKILL);
    ::kill(pid, SIGCONT);
    ASSERT_TRUE(session.Game().WaitForExit(10s).has_value());
    EXPECT_FALSE(HoldsAFileLock(pid));
  }
  RecordProperty("runs_until_one_was_caught_holding_the_lock", run);
  ASSERT_TRUE(caught) << "no run was seen holding the lock";
  // The lock went with the run: another save gets it at once, and the next run saves without a
  // word. The table is the old one or the one just saved, never a damaged one.
  OtherSavesLock lock(session.HighScorePath());
  EXPECT_TRUE(lock.Take());
  lock.Release();
  EXPECT_EQ(session.FileTable(), LowTable());
  session.Launch(options);
  ASSERT_TRUE(session.Game().WaitForText(kLevelPrompt, 20s));
  session.Game().Signal(SIGTERM);
  const auto end = session.Game().WaitForExit(20s);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(session.Game().Text().find(kSaveRetryPrompt), std::string::npos);
  EXPECT_EQ(session.FileTable(), LowTable());
}

// Files that are not the game's, beside its file, under the name that a save once used.
TEST(StrayFileTest, ANamedPipeBesideTheFileDoesNotHoldUpTheSave) {
  SessionOptions options = WithFile(Encode(LowTable()));
  options.audio = Audio::kNone;
  Session session(options);
  const std::string pipe = session.HighScorePath() + ".tmp";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  ASSERT_NO_FATAL_FAILURE(PlayGameWithName(session, "Anna"));
  Leave(session);
  ASSERT_TRUE(LeftWithCode0(session));
  const auto summary = SummaryOf(session.Game().Text());
  ASSERT_TRUE(summary);
  EXPECT_EQ(session.FileTable(),
            WithResult(LowTable(), {"Anna......", static_cast<std::int32_t>(summary->last_score)}));
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  EXPECT_TRUE(session.TerminalRestored());
}

}  // namespace
}  // namespace e2e
