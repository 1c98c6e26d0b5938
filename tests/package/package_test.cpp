// The Debian package as a player's machine gets it: what is in it, what lintian and the
// desktop's validators make of it, one version throughout, and the packaged game, unpacked into a
// scratch folder (never installed), answering its command line and playing in a terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "command.h"
#include "command_line.h"
#include "session.h"

namespace package_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kPackage = QUINTAR_PACKAGE_FILE;
const std::string kVersion = QUINTAR_VERSION;
const std::string kBinary = "usr/games/quintar";
const std::string kDesktopEntry = "usr/share/applications/quintar.desktop";
const std::string kMetainfo =
    std::string("usr/share/metainfo/") + QUINTAR_METAINFO_ID + ".metainfo.xml";
const std::string kManualPage = "usr/share/man/man6/quintar.6.gz";
const std::string kChangelog = "usr/share/doc/quintar/changelog.gz";

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

std::string Field(const std::string& name) {
  return Trimmed(RunToEnd({"dpkg-deb", "--field", kPackage, name}).out);
}

std::string Uncompressed(const fs::path& file) {
  return RunToEnd({"gzip", "--decompress", "--stdout", file.string()}).out;
}

std::string Report(const CommandResult& result) {
  return "exit code " + std::to_string(result.exit_code) + "\n" + result.out + result.err;
}

class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kPackage)) << "no package at " << kPackage << ": make package";
    const CommandResult unpacked = RunToEnd({"dpkg-deb", "--extract", kPackage, Root().string()});
    ASSERT_EQ(unpacked.exit_code, 0) << Report(unpacked);
  }

  const fs::path& Root() const { return root_.Path(); }
  std::string Unpacked(const std::string& path) const { return (Root() / path).string(); }

 private:
  e2e::TempDirectory root_;
};

TEST_F(PackageTest, LintianFindsNoErrorAndNoWarning) {
  const CommandResult lintian = RunToEnd({"lintian", "--pedantic", "--display-info", kPackage});
  EXPECT_EQ(lintian.exit_code, 0) << Report(lintian);
  for (const std::string& line : Lines(lintian.out)) {
    EXPECT_FALSE(line.starts_with("E: ") || line.starts_with("W: ")) << line;
  }
}

// Every file in its place with its mode and owner, and nothing else: the binary where Debian
// keeps games, the desktop entry and icon, the metadata, the manual page and the documents.
TEST_F(PackageTest, HoldsTheGamesFilesAndNothingElse) {
  const CommandResult listing = RunToEnd({"dpkg-deb", "--contents", kPackage});
  ASSERT_EQ(listing.exit_code, 0) << Report(listing);
  std::set<std::string> files;
  for (const std::string& line : Lines(listing.out)) {
    std::istringstream fields(line);
    std::string mode, owner, size, date, time, path;
    fields >> mode >> owner >> size >> date >> time >> path;
    if (mode.starts_with('d')) {
      EXPECT_EQ(mode + " " + owner, "drwxr-xr-x root/root") << line;
    } else {
      files.insert(mode + " " + owner + " " + path);
    }
  }
  const std::set<std::string> expected = {
      "-rwxr-xr-x root/root ./" + kBinary,
      "-rw-r--r-- root/root ./" + kDesktopEntry,
      "-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/quintar.svg",
      "-rw-r--r-- root/root ./" + kMetainfo,
      "-rw-r--r-- root/root ./" + kManualPage,
      "-rw-r--r-- root/root ./usr/share/doc/quintar/copyright",
      "-rw-r--r-- root/root ./" + kChangelog,
  };
  EXPECT_EQ(files, expected);
}

TEST_F(PackageTest, ControlFieldsNameTheGameAndTheLibrariesItsBinaryNeeds) {
  EXPECT_EQ(Field("Package"), "quintar");
  EXPECT_EQ(Field("Version"), kVersion);
  EXPECT_EQ(Field("Architecture"), Trimmed(RunToEnd({"dpkg", "--print-architecture"}).out));
  EXPECT_EQ(Field("Section"), "games");
  EXPECT_EQ(Field("Maintainer"), std::string("QUINTAR maintainers <") + QUINTAR_CONTACT + ">");
  // Read off the binary's libraries and their symbols: each with the least version it needs.
  const std::string depends = Field("Depends");
  for (const char* library : {"libc6 (>= ", "libsdl2-2.0-0 (>= ", "libstdc++6 (>= "}) {
    EXPECT_NE(depends.find(library), std::string::npos) << depends;
  }
}

TEST_F(PackageTest, OneVersionInTheGameItsMetadataAndItsPages) {
  const CommandResult version = RunToEnd({Unpacked(kBinary), "--version"});
  EXPECT_EQ(version.out, "quintar " + kVersion + "\n");
  std::ifstream metainfo(Unpacked(kMetainfo));
  const std::string metadata{std::istreambuf_iterator<char>(metainfo), {}};
  EXPECT_NE(metadata.find("<release version=\"" + kVersion + "\""), std::string::npos) << metadata;
  const std::string page = Uncompressed(Unpacked(kManualPage));
  EXPECT_TRUE(page.starts_with(".TH QUINTAR 6 ")) << page.substr(0, 80);
  EXPECT_NE(Lines(page).front().find("\"quintar " + kVersion + "\""), std::string::npos);
  EXPECT_TRUE(Uncompressed(Unpacked(kChangelog)).starts_with("quintar (" + kVersion + ") "));
}

struct Validation {
  const char* name;
  std::vector<std::string> command;  // followed by the unpacked file or folder
  std::string target;
  bool silent_when_valid;  // else it says so when all is well
  friend void PrintTo(const Validation& v, std::ostream* out) { *out << v.name; }
};

class ValidatorTest : public PackageTest, public ::testing::WithParamInterface<Validation> {};

TEST_P(ValidatorTest, FindsNothingToSay) {
  std::vector<std::string> command = GetParam().command;
  command.push_back(Unpacked(GetParam().target));
  const CommandResult result = RunToEnd(command);
  EXPECT_EQ(result.exit_code, 0) << Report(result);
  if (GetParam().silent_when_valid) {
    EXPECT_EQ(result.out + result.err, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ValidatorTest,
    ::testing::Values(Validation{"DesktopEntry", {"desktop-file-validate"}, kDesktopEntry, true},
                      // appstreamcli fails on its warnings too.
                      Validation{
                          "Metainfo", {"appstreamcli", "validate", "--no-net"}, kMetainfo, false},
                      // The metadata and the desktop entry it launches, as installed together.
                      Validation{"MetainfoWithItsDesktopEntry",
                                 {"appstreamcli", "validate-tree", "--no-net"},
                                 "",
                                 false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(PackageTest, ManualPageRendersWithoutWarningsAndCoversTheGame) {
  const CommandResult man = RunToEnd(
      {"env", "MANWIDTH=80", "LC_ALL=C.UTF-8", "man", "--warnings", "-l", Unpacked(kManualPage)});
  EXPECT_EQ(man.exit_code, 0) << Report(man);
  EXPECT_EQ(man.err, "") << "groff's warnings";
  for (const char* text :
       {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "CONTROLS", "FILES", "ENVIRONMENT",
        "EXIT STATUS", "--help", "--version", "Left arrow or 7", "Alt+Enter", "QUINTAR.HIS",
        "150 bytes", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "Runtime error number at routine.",
        "100 a high-score"}) {
    EXPECT_NE(man.out.find(text), std::string::npos) << text;
  }
}

// The packaged game in a clean environment with no display: had it started the game, it would
// have stopped at the graphics with exit code 1, or left a score file behind.
struct Answer {
  const char* name;
  std::vector<std::string> arguments;
  int exit_code;
  std::string out;
  std::string err;
  friend void PrintTo(const Answer& a, std::ostream* out) { *out << a.name; }
};

class CommandLineTest : public PackageTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(CommandLineTest, AnswersWithoutStartingTheGame) {
  const e2e::TempDirectory directory;
  std::vector<std::string> command = {"env", "-i", "--chdir=" + directory.Path().string(),
                                      "PATH=/usr/bin:/bin", Unpacked(kBinary)};
  command.insert(command.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  const CommandResult result = RunToEnd(command);
  EXPECT_EQ(result.exit_code, GetParam().exit_code);
  EXPECT_EQ(result.out, GetParam().out);
  EXPECT_EQ(result.err, GetParam().err);
  EXPECT_TRUE(fs::is_empty(directory.Path())) << "the game left files behind";
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(Answer{"Help", {"--help"}, 0, command_line::Usage(), ""},
                      Answer{"Version", {"--version"}, 0, "quintar " + kVersion + "\n", ""},
                      Answer{"Unknown",
                             {"--level=5"},
                             2,
                             "",
                             "quintar: unknown argument '--level=5'\n"
                             "Usage: quintar [--help | --version]\n"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(PackageTest, PackagedGameGreetsInItsTerminalAndPlaysAGame) {
  e2e::SessionOptions options;
  options.binary = Unpacked(kBinary);
  options.audio = e2e::Audio::kNone;
  e2e::Session session(options);
  ASSERT_TRUE(session.Game().WaitForText(e2e::kLevelPrompt, 20s)) << session.Game().Text();
  EXPECT_EQ(session.Game().Text(), e2e::kGreeting);
  session.StartAtLevel('1');
  ASSERT_TRUE(session.WaitForFallingPiece());
  session.Type("\x1b");
  const auto end = session.LeaveAndExit();
  ASSERT_TRUE(end.has_value()) << session.Game().Text();
  EXPECT_TRUE(end->exited);
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(fs::file_size(session.HighScorePath()), 150u);
  EXPECT_TRUE(session.TerminalRestored());
}

}  // namespace
}  // namespace package_test
