#include "command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

constexpr const char* kRefusalHint = "Usage: quintar [--help | --version]\n";

struct Outcome {
  std::optional<int> exit_code;
  std::string out;
  std::string err;
};

Outcome Answer(const std::vector<const char*>& arguments) {
  std::ostringstream out;
  std::ostringstream err;
  const auto exit_code = command_line::Answer(arguments, out, err);
  return {exit_code, out.str(), err.str()};
}

TEST(CommandLineTest, WithoutArgumentsTheGameIsPlayedAndNothingIsWritten) {
  const Outcome outcome = Answer({});
  EXPECT_EQ(outcome.exit_code, std::nullopt);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
}

TEST(CommandLineTest, HelpPrintsTheUsageAndEndsTheRun) {
  const Outcome outcome = Answer({"--help"});
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.out, command_line::Usage());
  EXPECT_EQ(outcome.err, "");
}

TEST(CommandLineTest, VersionPrintsTheProjectsVersionAndEndsTheRun) {
  const Outcome outcome = Answer({"--version"});
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.out, std::string("quintar ") + QUINTAR_VERSION + "\n");
  EXPECT_EQ(outcome.err, "");
}

TEST(CommandLineTest, TheFirstOfTwoKnownOptionsDecides) {
  EXPECT_EQ(Answer({"--version", "--help"}).out, std::string("quintar ") + QUINTAR_VERSION + "\n");
  EXPECT_EQ(Answer({"--help", "--help"}).out, command_line::Usage());
}

// The usage is what a player needs before the first game: the synopsis, what the game is, every
// key of the game and where the results are kept.
TEST(CommandLineTest, UsageNamesTheGameItsKeysAndTheScoreFile) {
  const std::string usage = command_line::Usage();
  EXPECT_TRUE(usage.starts_with(kRefusalHint)) << usage;
  for (const char* line : {
           "falling-block game for one player, with pentominoes",
           "  Left arrow or 7        shift left\n",
           "  Right arrow or 9       shift right\n",
           "  Up arrow or 8          turn a quarter\n",
           "  Down arrow or Space    drop\n",
           "  ESC                    end the game\n",
           "  Alt+Enter              full screen on and off (in the window)\n",
           "kept in the file QUINTAR.HIS in the current directory",
           "Started from the desktop's menu, the game keeps it in\n"
           "${XDG_DATA_HOME:-~/.local/share}/quintar instead (made if missing).\n",
           "  --help                 show this help and leave\n",
           "  --version              show the version and leave\n",
       }) {
    EXPECT_NE(usage.find(line), std::string::npos) << line;
  }
}

TEST(CommandLineTest, UsageFitsAnEightyColumnTerminal) {
  std::istringstream lines(command_line::Usage());
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 80u) << line;
  }
}

struct Refusal {
  std::vector<const char*> arguments;
  const char* named;
  friend void PrintTo(const Refusal& r, std::ostream* out) {
    for (const char* argument : r.arguments) *out << "'" << argument << "' ";
  }
};

class RefusedArgumentTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedArgumentTest, IsNamedOnTheErrorStreamWithTheUsageHintAndExitCodeTwo) {
  const Outcome outcome = Answer(GetParam().arguments);
  EXPECT_EQ(outcome.exit_code, 2);
  EXPECT_EQ(outcome.out, "") << "nothing but the refusal is written";
  EXPECT_EQ(outcome.err,
            std::string("quintar: unknown argument '") + GetParam().named + "'\n" + kRefusalHint);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, RefusedArgumentTest,
    ::testing::Values(Refusal{{"-h"}, "-h"}, Refusal{{"help"}, "help"},
                      Refusal{{"--HELP"}, "--HELP"}, Refusal{{"--help=yes"}, "--help=yes"},
                      Refusal{{"--versions"}, "--versions"}, Refusal{{""}, ""}, Refusal{{"-"}, "-"},
                      Refusal{{"--"}, "--"}, Refusal{{"5"}, "5"},
                      // A known option does not excuse an unknown one beside it.
                      Refusal{{"--help", "extra"}, "extra"},
                      Refusal{{"--level", "--version"}, "--level"},
                      Refusal{{"--version", "-x", "-y"}, "-x"}));

// Standard output that takes nothing, like a full disk.
class FullStreamBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(CommandLineTest, AnAnswerThatCannotBeWrittenEndsWithExitCodeOneAndSaysSo) {
  FullStreamBuffer full;
  std::ostream out(&full);
  std::ostringstream err;
  const std::vector<const char*> arguments = {"--version"};
  EXPECT_EQ(command_line::Answer(arguments, out, err), 1);
  EXPECT_EQ(err.str(), "quintar: the answer could not be written\n");
}

}  // namespace
