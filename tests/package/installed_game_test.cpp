// The game as the Debian package installed it, for the package's own tests (debian/tests): its
// command line in a clean environment, and a whole game. Run as a player, never as root.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "command.h"
#include "command_line.h"
#include "whole_game.h"

namespace package_test {
namespace {

std::string InstalledGame() {
  const char* game = std::getenv("QUINTAR_INSTALLED_GAME");
  return game != nullptr ? game : "/usr/games/quintar";
}

TEST(InstalledGameTest, RunsAsAPlayer) {
  EXPECT_NE(::geteuid(), 0u) << "run the tests as a player";
}

TEST(InstalledGameTest, AnswersHelpAndVersion) {
  const CommandResult help =
      RunToEnd({"env", "-i", "PATH=/usr/bin:/bin", InstalledGame(), "--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.out, command_line::Usage());
  EXPECT_EQ(help.err, "");
  const CommandResult version =
      RunToEnd({"env", "-i", "PATH=/usr/bin:/bin", InstalledGame(), "--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, std::string("quintar ") + QUINTAR_VERSION + "\n");
  EXPECT_EQ(version.err, "");
}

TEST(InstalledGameTest, PlaysAWholeGame) {
  PlayOneGameAndLeave(InstalledGame());
}

}  // namespace
}  // namespace package_test
