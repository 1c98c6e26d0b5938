// The game on a Wayland desktop without Xwayland and without a GPU (weston nested on the test's X
// server, drawing on the processor): a level typed, the window opens and the game plays on, and a
// quit during play ends the run as on X.
#include <signal.h>

#include "session.h"

namespace e2e {
namespace {

TEST(WaylandTest, PlaysWithoutGpuAndQuitsCleanly) {
  if (!XDisplay::WaylandCompositorAvailable()) {
    GTEST_SKIP() << "weston is not installed: scripts/install-deps.sh test";
  }
  SessionOptions options;
  options.wayland = true;
  Session session(options);
  GameProcess& game = session.Game();
  ASSERT_TRUE(game.WaitForText(kLevelPrompt, 20s)) << game.Text();
  session.Type("9");
  // A window that cannot open ends the run at once; the game still there after a while plays.
  const auto early_end = game.WaitForExit(4s);
  ASSERT_FALSE(early_end.has_value())
      << "ended after the level key, code " << early_end->code << ":\n"
      << game.Text();

  game.Signal(SIGTERM);
  const auto end = game.WaitForExit(20s);
  ASSERT_TRUE(end.has_value()) << "still running after SIGTERM:\n" << game.Text();
  EXPECT_TRUE(end->exited) << "killed by signal " << end->code;
  EXPECT_EQ(end->code, 0) << game.Text();
  EXPECT_TRUE(session.TerminalRestored());
  const std::string text = game.Text();
  EXPECT_EQ(text.find("EGA/VGA:"), std::string::npos) << text;
  // The game in the middle counts, as ESC would have ended it: it was being played.
  EXPECT_NE(text.find("You played 1 game."), std::string::npos) << text;
  EXPECT_NE(text.find("Thanks for playing QUINTAR!"), std::string::npos) << text;
}

}  // namespace
}  // namespace e2e
