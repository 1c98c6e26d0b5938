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

// The X server of the tests has no graphics card behind it, so OpenGL would be drawn on the CPU
// with a thread per core and some 90 MB; the game draws with SDL's software renderer instead.
// Its threads: the main one, the game's, the terminal's signals and keys, the sound device's
// keeper and, while tones sound and for two seconds after, the device's own.
TEST(CpuUseTest, PlayWithoutAGraphicsCardKeepsFewThreadsAndLittleMemory) {
  Session session;
  session.StartAtLevel('1');
  ASSERT_TRUE(session.WaitForFallingPiece());
  EXPECT_LT(session.Game().Threads(), 8);
  // The sanitizer's build needs more than the 20 MB of the shipped one; OpenGL's would be over
  // 200 MB.
  EXPECT_LT(session.Game().ResidentKilobytes(), 80 * 1024);
  session.Type("\x1b");
  const auto end = session.LeaveAndExit();
  ASSERT_TRUE(end.has_value()) << session.Game().Text();
  EXPECT_EQ(end->code, 0);
}

// At a prompt nothing changes until a key comes: no frame to present, no sound to play. A loop
// that looked for work at every display frame would wake 60 times a second, an open sound device
// 170 more.
TEST(CpuUseTest, AtAPromptInTheWindowTheProgramSleeps) {
  Session session;
  session.StartAtLevel('9');
  ASSERT_TRUE(session.WaitForFallingPiece());
  session.Press({"Escape"});
  ASSERT_TRUE(session.WaitForPrompt("ANOTHER (Y/N)"));
  // The jingle plays out and the sound device rests first.
  ASSERT_TRUE(session.SoundOnceAtRest().has_value()) << "the sound device went on playing";
  const auto start = std::chrono::steady_clock::now();
  const long wake_ups_before = session.Game().WakeUps();
  session.Game().WaitUntil([] { return false; }, 3s);
  const long wake_ups = session.Game().WakeUps() - wake_ups_before;
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(static_cast<double>(wake_ups) / wall, 10)
      << wake_ups << " wake-ups in " << wall << " s";
  const auto end = session.LeaveAndExit();
  ASSERT_TRUE(end.has_value()) << session.Game().Text();
  EXPECT_EQ(end->code, 0);
}

}  // namespace
}  // namespace e2e
