/*
 * Checks the ways a program ends: RunTimeError and Exit throw ExitRequest with a code, and
 * RunToExitCode turns that, a quit or a plain return into a number. ErrorNumber is checked against
 * a table of errno values.
 */
#include "platform/process.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>

#include "fixture.h"
#include "platform/graphics.h"
#include "platform/quit.h"

namespace {

class ProcessTest : public FreshGame {};

// The function's own name appears in the expected report, so renaming it means changing that text
// too.
void LoadHighScoresStandIn() {
  process::RunTimeError(100);
}

TEST_F(ProcessTest, RunTimeErrorReportsTheNumberAndTheRoutineThenExitsWithTheNumber) {
  graphics::Open();
  ASSERT_TRUE(headless::GraphicsOpen());
  try {
    LoadHighScoresStandIn();
    FAIL() << "RunTimeError returned";
  } catch (const process::ExitRequest& exit) {
    EXPECT_EQ(exit.code, 100);
  }
  EXPECT_FALSE(headless::GraphicsOpen()) << "the window closes before the report";
  EXPECT_EQ(headless::ConsoleText(), "Runtime error 100 at LoadHighScoresStandIn.\n");
}

TEST_F(ProcessTest, ABrokenConsoleStillEndsWithTheFirstErrorsNumber) {
  // The report itself now fails with 29, which must not replace the 101 being reported.
  headless::FailConsole(29);
  try {
    process::RunTimeError(101);
    FAIL() << "RunTimeError returned";
  } catch (const process::ExitRequest& exit) {
    EXPECT_EQ(exit.code, 101);
  }
}

int ReturnsSeven() {
  return 7;
}
int ExitsWithThree() {
  process::Exit(3);
}
int Quits() {
  throw quit::QuitRequest{};
}

TEST(RunToExitCodeTest, TurnsEveryWayOutIntoAnExitCode) {
  EXPECT_EQ(process::RunToExitCode(ReturnsSeven), 7);
  EXPECT_EQ(process::RunToExitCode(ExitsWithThree), 3);
  // A quit is a normal ending, hence 0.
  EXPECT_EQ(process::RunToExitCode(Quits), 0);
}

TEST(ErrorNumberTest, MapsSystemErrorsToClassicNumbers) {
  // Several errno values share a number, such as EACCES, EPERM and EISDIR with 5, so the mapping
  // cannot be reversed.
  const std::array<std::pair<int, int>, 14> cases{{
      {0, 0},
      {ENOENT, 2},
      {ENOTDIR, 3},
      {ENAMETOOLONG, 3},
      {EMFILE, 4},
      {EACCES, 5},
      {EPERM, 5},
      {EISDIR, 5},
      {EBADF, 6},
      {ENOSPC, 101},
      {EFBIG, 101},
      {EROFS, 150},
      {ENXIO, 152},
      {EIO, 162},
  }};
  for (const auto& [errno_value, number] : cases) {
    EXPECT_EQ(process::ErrorNumber(errno_value), number) << "errno " << errno_value;
  }
}

}  // namespace
