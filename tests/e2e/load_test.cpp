// Key floods into the real program, through its terminal and through its window: thousands of
// keys a second must neither crash it nor make its memory grow, and the game must answer the
// player's next key as before.
#include <thread>

#include "session.h"

namespace e2e {
namespace {

// Memory may grow a little while the flood starts, but not with the number of keys.
constexpr long kGrowthLimitKilobytes = 32 * 1024;

// The address sanitizer keeps freed memory aside (256 MiB of it by default) to catch late uses;
// a flood of window events churns through enough of it to look like growth. A small quarantine
// leaves only what the program really holds.
Session FloodSession() {
  SessionOptions options;
  options.sanitizer_options = "quarantine_size_mb=4:thread_local_quarantine_size_kb=64";
  return Session(options);
}

void FinishAfterFlood(Session& session) {
  // The buffer holds a few dozen keys at most: the next fall steps use them up.
  session.Game().WaitUntil([] { return false; }, 4s);
  session.Type("\x1b");
  const auto end = session.LeaveAndExit();
  ASSERT_TRUE(end.has_value()) << "the game no longer answers";
  EXPECT_EQ(end->code, 0);
  EXPECT_TRUE(session.TerminalRestored());
}

TEST(KeyFloodTest, TerminalFloodLeavesTheGamePlayableInBoundedMemory) {
  Session session = FloodSession();
  session.StartAtLevel('1');
  ASSERT_TRUE(session.WaitForFallingPiece());
  const long before = session.Game().ResidentKilobytes();
  // Shifts, turns, arrows in both forms, letters that mean nothing and broken-off sequences.
  const std::string burst = "7989\x1b[D\x1b[C\x1bOA\x1b[1;5Bkxq\x1b[15~\x1b[";
  long most = before;
  long keys = 0;
  const auto until = std::chrono::steady_clock::now() + 3s;
  while (std::chrono::steady_clock::now() < until && session.Game().Running()) {
    std::string chunk;
    for (int i = 0; i < 40; ++i) chunk += burst;
    session.Type(chunk);
    keys += static_cast<long>(chunk.size());
    session.Game().WaitUntil([] { return false; }, 10ms);
    most = std::max(most, session.Game().ResidentKilobytes());
  }
  ASSERT_TRUE(session.Game().Running()) << session.Game().Text();
  EXPECT_GT(keys, 10000) << "the flood was too slow to mean anything";
  EXPECT_LT(most - before, kGrowthLimitKilobytes) << "from " << before << " KiB";
  FinishAfterFlood(session);
}

TEST(KeyFloodTest, WindowFloodLeavesTheGamePlayableInBoundedMemory) {
  Session session = FloodSession();
  session.StartAtLevel('1');
  ASSERT_TRUE(session.WaitForFallingPiece());
  const long before = session.Game().ResidentKilobytes();
  std::vector<std::string> keys;
  for (int i = 0; i < 1000; ++i) {
    for (const char* key : {"Left", "Right", "Up", "7", "9", "8", "k"}) keys.emplace_back(key);
  }
  long most = before;
  std::thread flood([&] { session.X().Keys(session.Window(), keys, 0); });
  for (int sample = 0; sample < 30; ++sample) {
    session.Game().WaitUntil([] { return false; }, 100ms);
    most = std::max(most, session.Game().ResidentKilobytes());
  }
  flood.join();
  ASSERT_TRUE(session.Game().Running()) << session.Game().Text();
  EXPECT_LT(most - before, kGrowthLimitKilobytes) << "from " << before << " KiB";
  FinishAfterFlood(session);
}

}  // namespace
}  // namespace e2e
