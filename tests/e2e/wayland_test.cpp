// The game on a Wayland desktop without Xwayland and without a GPU (weston nested on the test's X
// server, drawing on the processor): a level typed, the window opens and the desktop shows the
// game's screen in it, and a quit during play ends the run as on X.
#include <signal.h>

#include "expected_screen.h"
#include "session.h"
#include "steering.h"

namespace e2e {
namespace {

const Field kEmptyField{};

// What the desktop shows of the game, for a failure message.
std::string Seen(const std::optional<Image>& desktop, const std::optional<Frame>& screen) {
  if (!desktop) return "no window of the Wayland desktop on the X server";
  if (!screen) return "no screen with its well on the desktop";
  return "the screen at scale " + std::to_string(screen->scale) + " at " +
         std::to_string(screen->left) + "," + std::to_string(screen->top) + ", its well:\n" +
         Picture(FieldOf(*screen));
}

TEST(WaylandTest, PlaysWithoutGpuAndQuitsCleanly) {
  if (!XDisplay::WaylandCompositorAvailable()) {
    GTEST_SKIP() << "weston is not installed: scripts/install-deps.sh test";
  }
  SessionOptions options;
  options.wayland = true;
  Session session(options);
  GameProcess& game = session.Game();
  ASSERT_TRUE(game.WaitForText(kLevelPrompt, 20s)) << game.Text();
  session.Type("1");
  // Its first piece in the empty well and the next in the preview, pixel for pixel, at a whole
  // scale, wherever weston placed the window: at level 1 the piece takes some 16 s to come down.
  std::optional<Image> desktop;
  std::optional<Frame> screen;
  const bool shown = game.WaitUntil(
      [&] {
        desktop = session.Screen().WaylandDesktopScreenshot();
        screen = desktop ? FindScreen(*desktop) : std::nullopt;
        if (!screen) return !game.Running();
        const auto piece = FallingPiece(FieldOf(*screen), kEmptyField);
        const auto next = PreviewKind(*screen);
        return !game.Running() || (piece && next && *screen == ExpectedScreen(*piece, *next));
      },
      15s);
  // A window that cannot open ends the run at once.
  ASSERT_TRUE(game.Running()) << "ended after the level key, code " << game.End()->code << ":\n"
                              << game.Text();
  ASSERT_TRUE(shown) << Seen(desktop, screen);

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
