// Alt+Enter in the real window, with a window manager that puts it into full screen and out
// again, and in a bare X session (a kiosk) where nobody does: whatever became of the request, the
// picture is the one the window's real size calls for, read back pixel for pixel.
#include "case_name.h"
#include "session.h"
#include "steering.h"

namespace e2e {
namespace {

using test_cases::PrintTo;

const Field kEmptyField{};

// Where the well's left wall shows halfway down, for failure messages: a picture drawn for a
// larger window than the real one stands shifted right and down in it.
std::string WallSeen(Session& session) {
  std::string problem;
  const auto frame = session.TryCapture(problem);
  if (!frame) return problem;
  for (int x = 0; x < kScreenWidth; ++x) {
    if (frame->At(x, 240) == 14) return "the well's left wall shows at x " + std::to_string(x);
  }
  return "no well in sight";
}

// The letterbox of a window of this size: the largest whole scale, centred.
bool FitsWindowOf(const Frame& frame, int width, int height, int scale) {
  return frame.scale == scale && frame.left == (width - kScreenWidth * scale) / 2 &&
         frame.top == (height - kScreenHeight * scale) / 2;
}

TEST(FullScreenTest, WithoutWindowManagerTheToggleLeavesThePictureAsItWas) {
  Session session;
  session.StartAtLevel('1');
  ASSERT_TRUE(session.WaitForFallingPiece());
  const auto seen = WaitForPiece(session, kEmptyField);
  ASSERT_TRUE(seen.has_value());
  const auto window = session.X().RectOf(session.Window());
  ASSERT_TRUE(window.has_value());
  int column = seen->second.column;
  // The shift after each Alt+Enter shows the toggle has been handled: the window handles its
  // keys in order. Every screenshot on the way must fit the window's real size, and the window
  // stays as it was.
  for (const char* shift : {"Left", "Right"}) {
    session.Press({"alt+Return", shift});
    column += std::string(shift) == "Left" ? -1 : 1;
    const auto after = session.WaitForFrame(
        [&](const Frame& f) {
          const auto piece = FallingPiece(FieldOf(f), kEmptyField);
          return piece && piece->column == column;
        },
        15s, Session::Steady::kNo);
    ASSERT_TRUE(after.has_value())
        << "after Alt+Enter and " << shift << " " << WallSeen(session) << " (at 237 where the "
        << "picture fits), window " << session.X().Geometry(session.Window());
    EXPECT_EQ(session.X().RectOf(session.Window()), window) << "nothing moved the window";
  }
}

class WindowManagerFullScreenTest : public ::testing::TestWithParam<WindowManagerCase> {};

TEST_P(WindowManagerFullScreenTest, FillsTheScreenAtAWholeScaleAndComesBack) {
  SessionOptions options;
  options.window_manager = GetParam().manager;
  Session session(options);
  session.StartAtLevel('1');
  ASSERT_TRUE(session.WaitForFallingPiece());
  // A small window first, so that full screen has to scale the picture up.
  session.X().Resize(session.Window(), 700, 540);
  ASSERT_TRUE(session.WaitForFrame([](const Frame& f) { return FitsWindowOf(f, 700, 540, 1); }));
  const auto windowed = session.X().RectOf(session.Window());
  ASSERT_TRUE(windowed.has_value());
  ASSERT_EQ(windowed->width, 700);
  ASSERT_EQ(windowed->height, 540);

  session.Press({"alt+Return"});
  ASSERT_TRUE(session.WaitForFrame([&](const Frame& f) {
    return FitsWindowOf(f, options.screen_width, options.screen_height, 2);
  })) << session.X().Geometry(session.Window());
  EXPECT_EQ(session.X().RectOf(session.Window()),
            (WindowRect{0, 0, options.screen_width, options.screen_height}));

  session.Press({"alt+Return"});
  ASSERT_TRUE(session.WaitForFrame([](const Frame& f) { return FitsWindowOf(f, 700, 540, 1); }))
      << session.X().Geometry(session.Window());
  EXPECT_EQ(session.X().RectOf(session.Window()), windowed);
}

INSTANTIATE_TEST_SUITE_P(FullScreenTest, WindowManagerFullScreenTest,
                         ::testing::ValuesIn(kWindowManagers), CaseName{});

}  // namespace
}  // namespace e2e
