// Two players, one high-score file: two real runs in one folder, each entering a result and
// leaving in either order or both at once, keep both results; the save waits for another save's
// lock and, when that lock is held too long, asks the player; a run killed while it holds the
// lock leaves no lock behind.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/fanotify.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "case_name.h"
#include "session.h"

namespace e2e {
namespace {

using test_cases::PrintTo;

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
  EXPECT_EQ(ReadFileBytes(first.HighScorePath())->size(), kFileSize);
  EXPECT_TRUE(first.TerminalRestored());
  EXPECT_TRUE(second.TerminalRestored());
}

INSTANTIATE_TEST_SUITE_P(Orders, TwoRunsTest,
                         ::testing::Values(OrderCase{"FirstLeavesFirst", Order::kFirstLeavesFirst},
                                           OrderCase{"SecondLeavesFirst",
                                                     Order::kSecondLeavesFirst},
                                           OrderCase{"BothAtOnce", Order::kBothAtOnce}),
                         CaseName{});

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

// Holds up the first new file that a program makes in a folder, at its creation, until it is
// let go: a fanotify permission event, answered only then. Every other open in the folder is
// allowed at once. Needs the right to watch the file system (root).
class NewFileGate {
 public:
  NewFileGate(const std::filesystem::path& folder, pid_t program)
      : fan_(::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC)),
        program_(program) {
    if (fan_ < 0) return;
    if (::fanotify_mark(fan_, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD,
                        folder.c_str()) != 0) {
      ::close(fan_);
      fan_ = -1;
      return;
    }
    answering_ = std::thread([this] { Answer(); });
  }
  ~NewFileGate() {
    stop_ = true;
    if (answering_.joinable()) answering_.join();
    LetGo();
    if (fan_ >= 0) ::close(fan_);
  }
  NewFileGate(const NewFileGate&) = delete;
  NewFileGate& operator=(const NewFileGate&) = delete;

  bool Watching() const { return fan_ >= 0; }
  bool WaitUntilHeld(Milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (held_fd_ < 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(1ms);
    }
    return held_fd_ >= 0;
  }
  std::string HeldName() const { return held_name_; }
  void LetGo() {
    const int fd = held_fd_.exchange(-1);
    if (fd >= 0) Respond(fd);
  }

 private:
  void Respond(int fd) {
    const fanotify_response response{fd, FAN_ALLOW};
    [[maybe_unused]] const ssize_t ignored = ::write(fan_, &response, sizeof response);
    ::close(fd);
  }

  void Answer() {
    alignas(fanotify_event_metadata) char buffer[4096];
    while (!stop_) {
      pollfd ready{fan_, POLLIN, 0};
      if (::poll(&ready, 1, 20) <= 0) continue;
      const ssize_t got = ::read(fan_, buffer, sizeof buffer);
      if (got <= 0) continue;
      auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
      for (ssize_t left = got; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
        if (event->fd < 0) continue;
        const std::string name = NameOf(event->fd);
        if (event->pid == program_ && held_name_.empty() && name.ends_with(".tmp")) {
          held_name_ = name;
          held_fd_ = event->fd;
        } else {
          Respond(event->fd);
        }
      }
    }
  }

  static std::string NameOf(int fd) {
    std::string path(4096, '\0');
    const ssize_t length =
        ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path.data(), path.size());
    path.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return path;
  }

  int fan_;
  pid_t program_;
  std::atomic<bool> stop_ = false;
  std::atomic<int> held_fd_ = -1;
  std::string held_name_;
  std::thread answering_;
};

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

TEST(SaveLockTest, ARunKilledWhileItHoldsTheLockLeavesNoLockBehind) {
  SessionOptions options = WithFile(Encode(LowTable()));
  options.audio = Audio::kNone;
  Session session(options);
  ASSERT_TRUE(session.Game().WaitForText(kLevelPrompt, 20s));
  const pid_t pid = session.Game().Pid();
  {
    // The save is held up where it makes its new file, which it does under the lock.
    NewFileGate gate(session.Directory(), pid);
    if (!gate.Watching()) GTEST_SKIP() << "fanotify needs root";
    // A quit at the level prompt saves at once.
    session.Game().Signal(SIGTERM);
    ASSERT_TRUE(gate.WaitUntilHeld(20s)) << session.Game().Text();
    EXPECT_TRUE(HoldsAFileLock(pid)) << "held up at " << gate.HeldName() << " without the lock";
    session.Game().Signal(SIGKILL);
    const auto end = session.Game().WaitForExit(10s);
    ASSERT_TRUE(end.has_value());
    EXPECT_FALSE(end->exited);
  }
  EXPECT_FALSE(HoldsAFileLock(pid));
  // The lock went with the run: another save gets it at once, and the next run saves without a
  // word. The old table is left whole.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(session.Directory()),
                          std::filesystem::directory_iterator()),
            2)
      << "the killed save's new file beside the table";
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
  // The killed run's new file went with that save.
  for (const auto& entry : std::filesystem::directory_iterator(session.Directory())) {
    EXPECT_EQ(entry.path().filename(), "QUINTAR.HIS");
  }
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
