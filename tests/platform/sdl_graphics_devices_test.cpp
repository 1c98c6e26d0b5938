#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "another_player.h"
#include "case_name.h"
#include "child_process.h"
#include "platform/desktop/sdl/graphics_devices.h"
#include "scratch_directory.h"

namespace {

// A device folder laid out as the case says, in the scratch folder; the names stand for the
// device nodes (an empty file does as well as a node for a name).
struct DevicesCase {
  const char* name;
  std::vector<const char*> files;  // paths below the device folder
  bool dri_folder;
  bool has_graphics_device;
};

class GraphicsDevicesTest : public ::testing::TestWithParam<DevicesCase> {};

TEST_P(GraphicsDevicesTest, AGraphicsCardIsKnownByItsDeviceNodes) {
  const DevicesCase& c = GetParam();
  ScratchDirectory scratch;
  const std::filesystem::path devices = std::filesystem::current_path();
  if (c.dri_folder) std::filesystem::create_directory(devices / "dri");
  for (const char* file : c.files) std::ofstream(devices / file).put('\0');
  EXPECT_EQ(sdl::HasGraphicsDevice(devices), c.has_graphics_device);
}

using test_cases::PrintTo;

INSTANTIATE_TEST_SUITE_P(
    Machines, GraphicsDevicesTest,
    ::testing::Values(DevicesCase{"no_dri_folder", {"null", "tty0"}, false, false},
                      DevicesCase{"an_empty_dri_folder", {"null"}, true, false},
                      DevicesCase{"dri_without_cards", {"dri/by-path"}, true, false},
                      DevicesCase{"a_card", {"dri/card0"}, true, true},
                      DevicesCase{"a_render_node_only", {"dri/renderD128"}, true, true},
                      DevicesCase{"nvidias_driver", {"nvidiactl", "nvidia0"}, false, true}),
    CaseName{});

// Where the folder cannot be read the child is asked: it may hold a card.
TEST(GraphicsDevicesUnreadableTest, AFolderThatCannotBeReadMayHoldACard) {
  ScratchDirectory scratch;
  const std::filesystem::path devices = std::filesystem::current_path();
  std::filesystem::create_directory(devices / "dri");
  ASSERT_EQ(chmod(devices.c_str(), 0755), 0);
  ASSERT_EQ(chmod((devices / "dri").c_str(), 0), 0);
  const ChildEnd end = RunInChild([&] {
    if (!BecomeAnotherPlayer()) return 2;
    return sdl::HasGraphicsDevice(devices) ? 0 : 1;
  });
  chmod((devices / "dri").c_str(), 0755);
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.code, 0);
}

}  // namespace
