#include "platform/player/console/console_output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "case_name.h"

namespace {

using test_cases::PrintTo;

using console_output::ConsoleOutput;
using console_output::OutputKind;

constexpr OutputKind kAnsiTerminal{true, true};
constexpr OutputKind kDumbTerminal{true, false};
constexpr OutputKind kPipe{false, false};

// The standard output as the console sees it: every write it is asked for, and from a chosen
// write on a failure with a chosen errno value.
struct Output {
  std::vector<std::string> writes;  // every write attempted, failed ones included
  std::string received;             // what was written
  std::size_t fail_from = SIZE_MAX;
  int error = 0;

  ConsoleOutput Console(OutputKind kind) {
    return ConsoleOutput(kind, [this](std::string_view bytes) {
      writes.emplace_back(bytes);
      if (writes.size() > fail_from) return error;
      received += bytes;
      return 0;
    });
  }
};

// The greeting's opening as the game writes it: a clearing, a coloured line, a prompt left open,
// and a clearing again.
void WriteAScreen(ConsoleOutput& console) {
  console.Clear();
  console.SetColour(12);
  console.Text("  Hello!");
  console.EndLine();
  console.EndLine();
  console.SetColour(7);
  console.Text("LEVEL ? >");
  console.Clear();
  console.Text("Thanks");
  console.Leave();
}

// Every colour stands on black, and every clearing clears to it: the first in the PC's light
// grey, a later one in the colour chosen last. Leaving gives the terminal its own colours back.
TEST(ConsoleOutput, AnAnsiTerminalGetsItsColoursOnBlackAndClearingsToBlack) {
  Output out;
  ConsoleOutput console = out.Console(kAnsiTerminal);
  WriteAScreen(console);
  EXPECT_EQ(out.received,
            "\x1b[37;40m\x1b[H\x1b[2J\x1b[91;40m  Hello!\n\n\x1b[37;40mLEVEL ? >"
            "\x1b[37;40m\x1b[H\x1b[2JThanks\x1b[0m\n");
  console.Return();
  EXPECT_TRUE(out.received.ends_with("\x1b[0m\n\x1b[37;40m")) << "the game's colours again";
}

// A dumb terminal (an editor's shell buffer), a file or a pipe: the same texts and lines, without
// a single escape sequence; a clearing only starts a fresh line.
TEST(ConsoleOutput, ADumbTerminalOrAPipeGetsPlainTextWithTheSameLines) {
  for (const OutputKind kind : {kDumbTerminal, kPipe}) {
    Output out;
    ConsoleOutput console = out.Console(kind);
    WriteAScreen(console);
    EXPECT_EQ(out.received, "  Hello!\n\nLEVEL ? >\nThanks\n");
    console.Return();
    EXPECT_EQ(out.received.find('\x1b'), std::string::npos);
  }
}

TEST(ConsoleOutput, AFreshLineIsOnlyNeededAfterText) {
  Output out;
  ConsoleOutput console = out.Console(kPipe);
  console.FreshLine();
  console.Text("");
  console.FreshLine();
  console.Text(">");
  console.FreshLine();
  console.FreshLine();
  EXPECT_EQ(out.received, ">\n");
}

struct FailureCase {
  const char* name;
  OutputKind kind;
  int error;
  bool gone;  // else a failure of the run, reported as its errno value
};

class ConsoleOutputFailure : public ::testing::TestWithParam<FailureCase> {};

// A pipe whose reader went away and a terminal that hung up are the player gone: nothing more is
// written to them and nothing fails. Any other failure stops the run with its error.
TEST_P(ConsoleOutputFailure, AnOutputThatWentAwayIsLeftAloneAndOtherFailuresAreErrors) {
  const FailureCase& c = GetParam();
  Output out;
  out.fail_from = 1;
  out.error = c.error;
  ConsoleOutput console = out.Console(c.kind);
  EXPECT_EQ(console.Text("Thanks for playing"), 0);
  EXPECT_EQ(console.EndLine(), c.gone ? 0 : c.error);
  EXPECT_EQ(console.Gone(), c.gone);
  EXPECT_EQ(console.SetColour(14), c.gone || !c.kind.escapes ? 0 : c.error);
  EXPECT_EQ(console.Text("Bo Landsky  90000"), c.gone ? 0 : c.error);
  EXPECT_EQ(console.Clear(), c.gone ? 0 : c.error) << "a clearing or a fresh line";
  console.Leave();
  if (c.gone) {
    EXPECT_EQ(out.writes.size(), 2u) << "written to an output that had gone";
  } else {
    EXPECT_GT(out.writes.size(), 2u);
  }
  EXPECT_EQ(out.received, "Thanks for playing");
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ConsoleOutputFailure,
    ::testing::Values(FailureCase{"PipeWithoutReader", kPipe, EPIPE, true},
                      FailureCase{"SocketReset", kPipe, ECONNRESET, true},
                      FailureCase{"TerminalHungUp", kAnsiTerminal, EIO, true},
                      FailureCase{"DumbTerminalHungUp", kDumbTerminal, EIO, true},
                      FailureCase{"TerminalDeviceGone", kAnsiTerminal, ENXIO, true},
                      // A file's I/O error is a failing disk, not a player who left.
                      FailureCase{"FileIoError", kPipe, EIO, false},
                      FailureCase{"FullDisk", kPipe, ENOSPC, false},
                      FailureCase{"TerminalFull", kAnsiTerminal, ENOSPC, false}),
    CaseName{});

}  // namespace
