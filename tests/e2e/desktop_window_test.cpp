// The window as a desktop's window manager sees it: opened at the largest whole scale whose frame
// fits the screen, with the menus' icon and the class the desktop entry names; and the terminal
// the menu opens for the game titled after it.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <tuple>

#include "case_name.h"
#include "session.h"

namespace e2e {
namespace {

struct ScreenCase {
  const char* name;
  int width;
  int height;
  int scale;  // the window's
};
using test_cases::PrintTo;

using ScreenAndManager = std::tuple<ScreenCase, WindowManagerCase>;

std::string ScreenAndManagerName(const testing::TestParamInfo<ScreenAndManager>& param_info) {
  const auto& [screen, manager] = param_info.param;
  return std::string(screen.name) + "Under" + manager.name;
}

class WindowFrameTest : public testing::TestWithParam<ScreenAndManager> {};

TEST_P(WindowFrameTest, OpensAtTheLargestScaleWhoseFrameFitsTheWorkArea) {
  const auto& [screen, manager] = GetParam();
  SessionOptions options;
  options.window_manager = manager.manager;
  options.screen_width = screen.width;
  options.screen_height = screen.height;
  Session session(options);
  session.StartAtLevel('1');
  ASSERT_TRUE(session.WaitForFallingPiece());
  XDisplay& x = session.X();
  const auto inside = x.RectOf(session.Window());
  ASSERT_TRUE(inside.has_value());
  EXPECT_EQ(inside->width, kScreenWidth * screen.scale) << x.Geometry(session.Window());
  EXPECT_EQ(inside->height, kScreenHeight * screen.scale);
  const std::vector<long> frame = x.Cardinals(session.Window(), "_NET_FRAME_EXTENTS");
  ASSERT_EQ(frame.size(), 4u) << manager.name << " frames every window";
  const long left = frame[0], right = frame[1], top = frame[2], bottom = frame[3];
  EXPECT_GT(left + right + top + bottom, 0);
  // The desktop less its panels (fluxbox's toolbar), as the window manager gives it.
  const std::vector<long> area = x.Cardinals(x.Root(), "_NET_WORKAREA");
  ASSERT_GE(area.size(), 4u) << "no work area";
  const long area_x = area[0], area_y = area[1], area_width = area[2], area_height = area[3];
  EXPECT_GE(inside->x - left, area_x) << x.Geometry(session.Window());
  EXPECT_GE(inside->y - top, area_y);
  EXPECT_LE(inside->x + inside->width + right, area_x + area_width);
  EXPECT_LE(inside->y + inside->height + bottom, area_y + area_height);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, WindowFrameTest,
    testing::Combine(testing::Values(
                         // Twice the screen is the whole width: its frame's borders would not fit.
                         ScreenCase{"ExactlyTwiceAsWide", 1280, 1024, 1},
                         ScreenCase{"RoomForTwiceAndTheFrame", 1400, 1100, 2},
                         // Twice as high, but no room for the title bar.
                         ScreenCase{"TwiceAsHighWithoutATitleBar", 1600, 960, 1}),
                     testing::ValuesIn(kWindowManagers)),
    ScreenAndManagerName);

std::string EntryValue(const std::string& key) {
  std::ifstream entry(QUINTAR_DESKTOP_ENTRY);
  for (std::string line; std::getline(entry, line);) {
    if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
  }
  return "";
}

class DesktopWindowTest : public testing::TestWithParam<WindowManagerCase> {};

TEST_P(DesktopWindowTest, HasTheMenusIconAndTheClassTheDesktopEntryNames) {
  SessionOptions options;
  options.window_manager = GetParam().manager;
  Session session(options);
  session.StartAtLevel('1');
  ASSERT_TRUE(session.WaitForFallingPiece());

  // _NET_WM_ICON: width, height, then the pixels as ARGB; the picture is the EGA magenta's five
  // squares on black.
  const std::vector<long> icon = session.X().Cardinals(session.Window(), "_NET_WM_ICON");
  ASSERT_GE(icon.size(), 2u) << "no icon";
  EXPECT_EQ(icon[0], 64);
  EXPECT_EQ(icon[1], 64);
  ASSERT_EQ(icon.size(), static_cast<std::size_t>(2 + icon[0] * icon[1]));
  EXPECT_EQ(icon[2] & 0xFFFFFFFF, 0xFF000000) << "the top left corner is black";
  const auto magenta = std::count_if(icon.begin() + 2, icon.end(),
                                     [](long pixel) { return (pixel & 0xFFFFFFFF) == 0xFFAA00AA; });
  EXPECT_GT(magenta, 200) << "the pieces' squares in magenta";

  const auto window_class = session.X().ClassOf(session.Window());
  ASSERT_TRUE(window_class.has_value());
  const std::string named = EntryValue("StartupWMClass");
  EXPECT_FALSE(named.empty()) << "the desktop entry names no StartupWMClass";
  EXPECT_EQ(window_class->second, named) << "instance " << window_class->first;
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, DesktopWindowTest, testing::ValuesIn(kWindowManagers),
                         CaseName{});

// A terminal of the game's own (the menu's `Terminal=true`) is titled QUINTAR; one the player
// started the game from keeps its own title.
TEST(DesktopTerminalTest, ATerminalOfTheGamesOwnIsTitledQuintar) {
  constexpr const char* kTitle = "\x1b]2;QUINTAR\x07";
  for (const bool own : {true, false}) {
    SCOPED_TRACE(own ? "the terminal's own command" : "from a shell");
    SessionOptions options;
    options.own_session = own;
    Session session(options);
    ASSERT_TRUE(session.Game().WaitForText(kLevelPrompt, 20s)) << session.Game().Text();
    EXPECT_EQ(session.Game().RawOutput().starts_with(kTitle), own)
        << session.Game().RawOutput().substr(0, 40);
  }
}

}  // namespace
}  // namespace e2e
