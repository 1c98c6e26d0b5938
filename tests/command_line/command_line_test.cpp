/*
 * Checks how command_line::Answer sorts the arguments into a run to start or an answer that ends
 * the program. The local Answer calls it with string streams and gathers the result, both texts
 * and the exit code into one Outcome, which most tests then compare. The exit code is 0 for help
 * or version, 1 when the answer cannot be written and 2 for a refusal, while a run to follow comes
 * back as Play, Replay, Verify or Send. Tables of cases pin the exact complaint for each kind of
 * wrong argument.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "case_name.h"

namespace {

// Written out in full instead of being cut from Usage(), so a change of the synopsis has to be
// made here too. Every refusal ends with it, and the usage text begins with it.
constexpr const char* kRefusalHint =
    "Usage: quintar [--help | --version | --record FILE | --replay FILE [N] |\n"
    "                --verify FILE | --table URL [--record FILE] |\n"
    "                --send FILE URL [NAME]]\n";

// One call's complete result. The answer is kept beside the exit code so that a test can look into
// the Play, Replay, Verify or Send it holds.
struct Outcome {
  std::optional<int> exit_code;  // nothing when a run is to follow
  std::string out;
  std::string err;
  command_line::Outcome answer;
};

Outcome Answer(const std::vector<const char*>& arguments) {
  std::ostringstream out;
  std::ostringstream err;
  const command_line::Outcome answer = command_line::Answer(arguments, out, err);
  // get_if yields null when the answer holds a run instead of an exit code, and that becomes the
  // empty optional.
  const int* exit_code = std::get_if<int>(&answer);
  return {exit_code ? std::optional(*exit_code) : std::nullopt, out.str(), err.str(), answer};
}

// An empty record_file stands for playing without a record, and both streams must stay silent
// because the game is still to come.
TEST(CommandLineTest, WithoutArgumentsTheGameIsPlayedAndNothingIsWritten) {
  const Outcome outcome = Answer({});
  ASSERT_TRUE(std::holds_alternative<command_line::Play>(outcome.answer));
  EXPECT_EQ(std::get<command_line::Play>(outcome.answer).record_file, "");
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
}

// Without a number the replay takes game 1, so leaving it out and giving "1" must come to the
// same. The file name with a space shows that an argument is taken whole.
TEST(CommandLineTest, TheRecordOptionsNameTheirFileAndTheReplayItsGame) {
  using command_line::Play;
  using command_line::Replay;
  using command_line::Verify;
  const Outcome record = Answer({"--record", "run.rec"});
  ASSERT_TRUE(std::holds_alternative<Play>(record.answer));
  EXPECT_EQ(std::get<Play>(record.answer).record_file, "run.rec");
  for (const auto& [arguments, game] :
       std::vector<std::pair<std::vector<const char*>, std::size_t>>{
           {{"--replay", "a b.rec"}, 1},
           {{"--replay", "a b.rec", "1"}, 1},
           {{"--replay", "a b.rec", "12"}, 12}}) {
    const Outcome replay = Answer(arguments);
    // Asserted before std::get, which would throw on another alternative; the error text then
    // tells why the arguments were refused.
    ASSERT_TRUE(std::holds_alternative<Replay>(replay.answer)) << replay.err;
    EXPECT_EQ(std::get<Replay>(replay.answer).file, "a b.rec");
    EXPECT_EQ(std::get<Replay>(replay.answer).game, game);
  }
  // A file name that looks like an option is still the file's name.
  const Outcome verify = Answer({"--verify", "--help"});
  ASSERT_TRUE(std::holds_alternative<Verify>(verify.answer));
  EXPECT_EQ(std::get<Verify>(verify.answer).file, "--help");
  // The two texts are joined so that one comparison shows both are empty.
  EXPECT_EQ(verify.out + verify.err, "");
}

// --table and --record may come in either order and lead to the same kind of Play. The address is
// passed on exactly as typed, with a trailing slash kept.
TEST(CommandLineTest, ATableIsPlayedForWithOrWithoutARecordAndARecordSentToOne) {
  using command_line::Play;
  using command_line::Send;
  for (const auto& [arguments, play] : std::vector<std::pair<std::vector<const char*>, Play>>{
           {{"--table", "http://127.0.0.1:8080"}, {"", "http://127.0.0.1:8080"}},
           {{"--table", "https://t.example.org/q/", "--record", "r"},
            {"r", "https://t.example.org/q/"}},
           {{"--record", "r", "--table", "http://h"}, {"r", "http://h"}}}) {
    const Outcome outcome = Answer(arguments);
    ASSERT_TRUE(std::holds_alternative<Play>(outcome.answer)) << outcome.err;
    EXPECT_EQ(std::get<Play>(outcome.answer), play);
  }
  // A name left out arrives as an empty string. An empty name that is given is refused instead, as
  // the misuse cases show, so an empty name in Send means that none was typed.
  for (const auto& [arguments, send] : std::vector<std::pair<std::vector<const char*>, Send>>{
           {{"--send", "r", "http://h"}, {"r", "http://h", ""}},
           {{"--send", "r", "http://h", "Anna"}, {"r", "http://h", "Anna"}}}) {
    const Outcome outcome = Answer(arguments);
    ASSERT_TRUE(std::holds_alternative<Send>(outcome.answer)) << outcome.err;
    EXPECT_EQ(std::get<Send>(outcome.answer), send);
  }
}

struct Misuse {
  const char* name;
  std::vector<const char*> arguments;
  // The complaint alone; the test adds the program's name in front and the synopsis behind.
  const char* complaint;
};

using test_cases::PrintTo;

// Covers options that are known but wrongly used. Arguments that are no option at all get another
// message and are checked by RefusedArgumentTest.
class RecordOptionMisuseTest : public ::testing::TestWithParam<Misuse> {};

TEST_P(RecordOptionMisuseTest, IsRefusedWithWhatIsWrongAndExitCodeTwo) {
  const Outcome outcome = Answer(GetParam().arguments);
  // An empty optional is unequal to 2, so this also fails when the arguments were accepted as a
  // run.
  EXPECT_EQ(outcome.exit_code, 2);
  EXPECT_EQ(outcome.out, "");
  // Compares the whole text, so a second complaint or a missing line break fails as well.
  EXPECT_EQ(outcome.err, std::string("quintar: ") + GetParam().complaint + "\n" + kRefusalHint);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, RecordOptionMisuseTest,
    ::testing::Values(
        Misuse{"RecordWithoutFile", {"--record"}, "--record needs a record file"},
        Misuse{"VerifyWithoutFile", {"--verify"}, "--verify needs a record file"},
        Misuse{"RecordToAnEmptyName", {"--record", ""}, "--record needs a record file"},
        Misuse{"ReplayOfAnEmptyName", {"--replay", "", "2"}, "--replay needs a record file"},
        Misuse{"RecordOfTwoFiles", {"--record", "a", "b"}, "unexpected argument 'b'"},
        Misuse{"ReplayOfGameZero",
               {"--replay", "a", "0"},
               "the game number must be a whole number from 1"},
        Misuse{"ReplayOfAGameNamed",
               {"--replay", "a", "two"},
               "the game number must be a whole number from 1"},
        Misuse{"ReplayOfANegativeGame",
               {"--replay", "a", "-1"},
               "the game number must be a whole number from 1"},
        Misuse{"ReplayWithTooMuch", {"--replay", "a", "1", "2"}, "unexpected argument '2'"},
        Misuse{"HelpWithARecord", {"--help", "--record", "a"}, "'--record' goes alone"},
        Misuse{"TableWithoutAddress", {"--table"}, "--table needs the table's address"},
        Misuse{"TableOfAnEmptyAddress", {"--table", ""}, "--table needs the table's address"},
        Misuse{"TableOfAFile",
               {"--table", "table.db"},
               "the table's address must start with http:// or https://"},
        Misuse{"TableOfAnotherScheme",
               {"--table", "ftp://h"},
               "the table's address must start with http:// or https://"},
        Misuse{"TableOfASchemeAlone",
               {"--table", "http://"},
               "the table's address must start with http:// or https://"},
        Misuse{"TableTwice",
               {"--table", "http://a", "--table", "http://b"},
               "'--table' is given twice"},
        Misuse{"RecordTwiceBesideATable",
               {"--record", "a", "--table", "http://h", "--record", "b"},
               "'--record' is given twice"},
        Misuse{"TableWithAReplay",
               {"--table", "http://h", "--replay", "a"},
               "unexpected argument '--replay'"},
        Misuse{"SendWithoutAddress",
               {"--send", "a"},
               "--send needs a record file and the table's address"},
        Misuse{"SendOfAnEmptyName",
               {"--send", "", "http://h"},
               "--send needs a record file and the table's address"},
        Misuse{"SendToAFile",
               {"--send", "a", "b"},
               "the table's address must start with http:// or https://"},
        Misuse{"SendUnderAnEmptyName", {"--send", "a", "http://h", ""}, "the name is empty"},
        Misuse{
            "SendWithTooMuch", {"--send", "a", "http://h", "N", "x"}, "unexpected argument 'x'"}),
    CaseName{});

TEST(CommandLineTest, HelpPrintsTheUsageAndEndsTheRun) {
  const Outcome outcome = Answer({"--help"});
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.out, command_line::Usage());
  EXPECT_EQ(outcome.err, "");
}

TEST(CommandLineTest, VersionPrintsTheProjectsVersionAndEndsTheRun) {
  const Outcome outcome = Answer({"--version"});
  EXPECT_EQ(outcome.exit_code, 0);
  // QUINTAR_VERSION is not defined in this code and must come from the build or a header, as a
  // string that can be appended here.
  EXPECT_EQ(outcome.out, std::string("quintar ") + QUINTAR_VERSION + "\n");
  EXPECT_EQ(outcome.err, "");
}

// The second option is not carried out, but it still has to be a known one: "--help extra" is
// refused.
TEST(CommandLineTest, TheFirstOfTwoKnownOptionsDecides) {
  EXPECT_EQ(Answer({"--version", "--help"}).out, std::string("quintar ") + QUINTAR_VERSION + "\n");
  EXPECT_EQ(Answer({"--help", "--help"}).out, command_line::Usage());
}

// The usage is what a player needs before the first game: the synopsis, what the game is, every
// key of the game and where the results are kept.
TEST(CommandLineTest, UsageNamesTheGameItsKeysAndTheScoreFile) {
  const std::string usage = command_line::Usage();
  // Ties the two texts together: the synopsis shown after a refusal must be the opening of the
  // full usage.
  EXPECT_TRUE(usage.starts_with(kRefusalHint)) << usage;
  // Each entry is searched for on its own, so their order is not checked. An entry ending in a
  // line break pins the end of its line, while one without leaves the rest of the line free to
  // change.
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
           "  --record FILE          play as usual and keep every game in the record FILE\n",
           "  --replay FILE [N]      watch game N (the first by default) of a record; ESC\n",
           "  --verify FILE          check every game of a record at once: exit 0 when all\n",
           "  --table URL            play for the world table at URL: each game is dealt\n",
           "  --send FILE URL [NAME] send every game of a record to the world table at URL,\n",
       }) {
    EXPECT_NE(usage.find(line), std::string::npos) << line;
  }
}

// getline drops the line break, so 80 characters of text are the limit. Bytes are counted, which
// equals columns only as long as the text is plain ASCII.
TEST(CommandLineTest, UsageFitsAnEightyColumnTerminal) {
  std::istringstream lines(command_line::Usage());
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 80u) << line;
  }
}

struct Refusal {
  std::vector<const char*> arguments;
  // The argument that the message must quote, which need not be the first one typed.
  const char* named;
  // Found by GoogleTest through the argument's type, so a failing case shows its arguments in
  // quotes, and the empty one stays visible.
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

// Options match only as a whole and in lower case, so "--HELP" and "--help=yes" are unknown. An
// empty argument is refused too and does not count as having none. Of several unknown arguments
// the first is named: "--version -x -y" complains about "-x".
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
  // The buffer has no room of its own, so the first character written already ends up here.
  // Returning eof makes the stream record a failure, which Answer can then notice.
  int_type overflow(int_type) override { return traits_type::eof(); }
};

// The failure is reported on the error stream, which still works, and the code 1 keeps it apart
// from the 2 of a refusal. Without a check of the stream after writing, the call would end with 0
// as if the version had been shown.
TEST(CommandLineTest, AnAnswerThatCannotBeWrittenEndsWithExitCodeOneAndSaysSo) {
  FullStreamBuffer full;
  std::ostream out(&full);
  std::ostringstream err;
  const std::vector<const char*> arguments = {"--version"};
  EXPECT_EQ(command_line::Answer(arguments, out, err), command_line::Outcome{1});
  EXPECT_EQ(err.str(), "quintar: the answer could not be written\n");
}

}  // namespace
