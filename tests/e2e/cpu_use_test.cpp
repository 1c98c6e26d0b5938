// The program leaves the processor alone while it plays: its pauses wait on the clock instead of
// spinning. Measured from outside, as a player's system monitor sees it.
#include "session.h"

namespace e2e {
namespace {

// Play at level 1 is nearly all pauses: a fall step every 762 ms. A game that spun through its
// pauses would use a whole core; this one uses a few hundredths of one, and a tenth leaves room
// for a busy machine and the sanitizer's build.
TEST(CpuUseTest, PlayAtLevelOneUsesWellUnderATenthOfACore) {
  Session session;
  session.StartAtLevel('1');
  ASSERT_TRUE(session.WaitForFallingPiece());
  const auto start = std::chrono::steady_clock::now();
  const double cpu_start = session.Game().CpuSeconds();
  session.Game().WaitUntil([] { return false; }, 4s);
  const double cpu = session.Game().CpuSeconds() - cpu_start;
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_TRUE(session.Game().Running()) << session.Game().Text();
  EXPECT_LT(cpu / wall, 0.1) << cpu << " s of processor time in " << wall << " s of play";
  session.Type("\x1b");
  const auto end = session.LeaveAndExit();
  ASSERT_TRUE(end.has_value()) << session.Game().Text();
  EXPECT_EQ(end->code, 0);
}

}  // namespace
}  // namespace e2e
