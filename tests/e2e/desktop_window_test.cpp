// The window as a desktop's window manager sees it: opened at the largest whole scale whose frame
// fits the desktop's work area, with the menus' icon and the class the desktop entry names; and
// the terminal the menu opens for the game titled after it.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <tuple>
#include <vector>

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

// A desktop the window opens on: an X session under one of the window managers, or weston's
// Wayland desktop, where the game is an X program of its Xwayland and weston frames its window.
struct DesktopCase {
  const char* name;
  WindowManager manager = WindowManager::kNone;
  bool xwayland = false;
};

std::vector<DesktopCase> Desktops() {
  std::vector<DesktopCase> desktops;
  for (const auto& [name, manager] : kWindowManagers) desktops.push_back({name, manager});
  desktops.push_back({"Xwayland", WindowManager::kNone, true});
  return desktops;
}

SessionOptions On(const DesktopCase& desktop) {
  SessionOptions options;
  options.window_manager = desktop.manager;
  options.xwayland = desktop.xwayland;
  return options;
}

using ScreenAndDesktop = std::tuple<ScreenCase, DesktopCase>;

std::string ScreenAndDesktopName(const testing::TestParamInfo<ScreenAndDesktop>& param_info) {
  const auto& [screen, desktop] = param_info.param;
  return std::string(screen.name) + "Under" + desktop.name;
}

class WindowFrameTest : public testing::TestWithParam<ScreenAndDesktop> {};

TEST_P(WindowFrameTest, OpensAtTheLargestScaleWhoseFrameFitsTheWorkArea) {
  const auto& [screen, desktop] = GetParam();
  SessionOptions options = On(desktop);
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
  const auto frame = x.FrameRectOf(session.Window());
  ASSERT_TRUE(frame.has_value());
  EXPECT_NE(*frame, *inside) << desktop.name << " frames every window";
  // The desktop less its panels (fluxbox's toolbar) where the window manager gives it, else the
  // whole screen.
  std::vector<long> area = x.Cardinals(x.Root(), "_NET_WORKAREA");
  if (area.size() < 4) area = {0, 0, screen.width, screen.height};
  const long area_x = area[0], area_y = area[1], area_width = area[2], area_height = area[3];
  const std::string seen = "frame " + std::to_string(frame->width) + " x " +
                           std::to_string(frame->height) + " at " + std::to_string(frame->x) + "," +
                           std::to_string(frame->y) + ", window " + x.Geometry(session.Window());
  EXPECT_GE(frame->x, area_x) << seen;
  EXPECT_GE(frame->y, area_y) << seen;
  EXPECT_LE(frame->x + frame->width, area_x + area_width) << seen;
  EXPECT_LE(frame->y + frame->height, area_y + area_height) << seen;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, WindowFrameTest,
    testing::Combine(testing::Values(
                         // Twice the screen is the whole width: its frame's borders would not fit.
                         ScreenCase{"ExactlyTwiceAsWide", 1280, 1024, 1},
                         ScreenCase{"RoomForTwiceAndTheFrame", 1400, 1100, 2},
                         // Twice as high, but no room for the title bar.
                         ScreenCase{"TwiceAsHighWithoutATitleBar", 1600, 960, 1}),
                     testing::ValuesIn(Desktops())),
    ScreenAndDesktopName);

std::string EntryValue(const std::string& key) {
  std::ifstream entry(QUINTAR_DESKTOP_ENTRY);
  for (std::string line; std::getline(entry, line);) {
    if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
  }
  return "";
}

class DesktopWindowTest : public testing::TestWithParam<DesktopCase> {};

TEST_P(DesktopWindowTest, HasTheMenusIconAndTheClassTheDesktopEntryNames) {
  Session session(On(GetParam()));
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

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopWindowTest, testing::ValuesIn(Desktops()), CaseName{});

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
