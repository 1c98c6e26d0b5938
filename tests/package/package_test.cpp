// The Debian packages as make package leaves them: what is in them, what lintian makes of the
// whole upload, how the game was built, what the desktop's validators make of its files, one
// version throughout, the menu's launcher, and the packaged game, unpacked into a scratch folder
// (never installed), answering its command line and playing in a terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "case_name.h"
#include "command.h"
#include "command_line.h"
#include "desktop_exec.h"
#include "session.h"
#include "text.h"
#include "whole_game.h"

namespace package_test {
namespace {

using test_cases::PrintTo;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kPackage = QUINTAR_PACKAGE_FILE;
const std::string kDebugPackage = QUINTAR_DEBUG_PACKAGE_FILE;
const std::string kChanges = QUINTAR_CHANGES_FILE;
const std::string kBuildLog = QUINTAR_BUILD_LOG;
const std::string kVersion = QUINTAR_VERSION;
const std::string kPackageVersion = QUINTAR_PACKAGE_VERSION;
const std::filesystem::path kSourceDir = QUINTAR_SOURCE_DIR;
constexpr int kIconSizes[] = {QUINTAR_ICON_SIZES};
const std::string kBinary = "usr/games/quintar";
const std::string kChecker = "usr/lib/games/quintar/quintar-verify";
const std::string kDesktopEntry = "usr/share/applications/quintar.desktop";
const std::string kMetainfo =
    std::string("usr/share/metainfo/") + QUINTAR_METAINFO_ID + ".metainfo.xml";
const std::string kManualPage = "usr/share/man/man6/quintar.6.gz";
const std::string kChangelog = "usr/share/doc/quintar/changelog.Debian.gz";

std::string IconPath(int size) {
  const std::string side = std::to_string(size);
  return "usr/share/icons/hicolor/" + side + "x" + side + "/apps/quintar.png";
}

std::string Field(const std::string& name, const std::string& package = kPackage) {
  return Trimmed(RunToEnd({"dpkg-deb", "--field", package, name}).out);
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

// A value of packaging/maintainers.conf, the one place of what only the maintainers can give.
std::string MaintainersValue(const std::string& key) {
  for (const std::string& line : Lines(FileText(kSourceDir / "packaging/maintainers.conf"))) {
    if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
  }
  return "";
}

// The warnings that only a person can answer, each while it stands: no ITP bug for the first
// upload to close until one is filed, and a Standards-Version newer than this lintian knows
// (Debian's current policy, which the sponsor's lintian checks; bookworm's stops at 4.6.2).
std::set<std::string> WarningsWaitingOnAPerson() {
  std::set<std::string> waiting;
  if (MaintainersValue("itp_bug").empty()) waiting.insert("initial-upload-closes-no-bugs");
  std::string standards;
  for (const std::string& line : Lines(FileText(kSourceDir / "debian/control"))) {
    if (line.starts_with("Standards-Version: ")) standards = Trimmed(line.substr(19));
  }
  const std::string known = FileText("/usr/share/lintian/data/debian-policy/releases.json");
  // Its policy releases, each as "version" : "4.6.2.0".
  if (known.find("\"" + standards + ".") == std::string::npos) {
    waiting.insert("newer-standards-version");
  }
  return waiting;
}

// The .changes names the whole upload: the .dsc with its tarballs and both packages.
TEST_F(PackageTest, LintianFindsNoErrorAndNoWarningInTheUpload) {
  const CommandResult lintian = RunToEnd({"lintian", "--pedantic", "--display-info", kChanges});
  const std::set<std::string> waiting = WarningsWaitingOnAPerson();
  EXPECT_EQ(lintian.exit_code, 0) << Report(lintian);
  for (const std::string& line : Lines(lintian.out)) {
    if (line.starts_with("W: ")) {
      // "W: quintar: tag [details]"
      std::istringstream words(line.substr(3));
      std::string package, tag;
      words >> package >> tag;
      if (tag == "source:") words >> tag;
      if (waiting.contains(tag)) continue;
    }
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
      "-rwxr-xr-x root/root ./" + kChecker,
      "-rw-r--r-- root/root ./" + kDesktopEntry,
      "-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/quintar.svg",
      "-rw-r--r-- root/root ./" + kMetainfo,
      "-rw-r--r-- root/root ./" + kManualPage,
      "-rw-r--r-- root/root ./usr/share/doc/quintar/copyright",
      "-rw-r--r-- root/root ./" + kChangelog,
      "-rw-r--r-- root/root ./usr/share/doc/quintar/README.Debian",
      "-rw-r--r-- root/root ./usr/share/doc/quintar/README.md.gz",
  };
  std::set<std::string> expected_with_icons = expected;
  for (const int size : kIconSizes)
    expected_with_icons.insert("-rw-r--r-- root/root ./" + IconPath(size));
  EXPECT_EQ(files, expected_with_icons);
}

TEST_F(PackageTest, ControlFieldsNameTheGameAndTheLibrariesItsBinaryNeeds) {
  EXPECT_EQ(Field("Package"), "quintar");
  EXPECT_EQ(Field("Version"), kPackageVersion);
  EXPECT_EQ(Field("Architecture"), Trimmed(RunToEnd({"dpkg", "--print-architecture"}).out));
  EXPECT_EQ(Field("Section"), "games");
  // The same address as the game's closing lines give.
  EXPECT_EQ(Field("Maintainer"), std::string("QUINTAR maintainers <") + QUINTAR_CONTACT + ">");
  EXPECT_EQ(Field("Homepage"), MaintainersValue("homepage"));
  // The menu's entry opens a terminal, which nothing else would bring.
  EXPECT_EQ(Field("Recommends"), "xterm | x-terminal-emulator");
  // Read off the binary's libraries and their symbols: each with the least version it needs.
  const std::string depends = Field("Depends");
  for (const char* library : {"libc6 (>= ", "libsdl2-2.0-0 (>= ", "libstdc++6 (>= "}) {
    EXPECT_NE(depends.find(library), std::string::npos) << depends;
  }
}

TEST_F(PackageTest, OneVersionInTheGameItsMetadataAndItsPages) {
  // The package's version is the game's with the packaging's revision after it.
  EXPECT_TRUE(kPackageVersion.starts_with(kVersion + "-")) << kPackageVersion;
  const CommandResult version = RunToEnd({Unpacked(kBinary), "--version"});
  EXPECT_EQ(version.out, "quintar " + kVersion + "\n");
  std::ifstream metainfo(Unpacked(kMetainfo));
  const std::string metadata{std::istreambuf_iterator<char>(metainfo), {}};
  EXPECT_NE(metadata.find("<release version=\"" + kVersion + "\""), std::string::npos) << metadata;
  const std::string page = Uncompressed(Unpacked(kManualPage));
  EXPECT_TRUE(page.starts_with(".TH QUINTAR 6 ")) << page.substr(0, 80);
  EXPECT_NE(Lines(page).front().find("\"quintar " + kVersion + "\""), std::string::npos);
  EXPECT_TRUE(Uncompressed(Unpacked(kChangelog)).starts_with("quintar (" + kPackageVersion + ") "));
}

// Every text that says where the ten best results are kept says it for a player who starts the
// game from the menu too, whose game runs in a folder of its own: software centres show the
// metadata to exactly those players.
TEST_F(PackageTest, EveryWordOnWhereTheTableIsKeptCoversTheMenu) {
  const std::pair<const char*, std::string> texts[] = {
      {"the package's description", Field("Description")},
      {"the metadata", FileText(Unpacked(kMetainfo))},
      {"the manual page", Uncompressed(Unpacked(kManualPage))},
      {"--help", RunToEnd({Unpacked(kBinary), "--help"}).out},
  };
  for (const auto& [where, text] : texts) {
    EXPECT_NE(text.find("current directory"), std::string::npos) << where;
    EXPECT_NE(text.find(" menu"), std::string::npos) << where;
  }
}

// The debugging symbols go into a package of their own, found by each binary's build id: the
// game's and the record checker's.
TEST_F(PackageTest, DebugPackageHoldsTheSymbolsOfTheBinaries) {
  EXPECT_EQ(Field("Package", kDebugPackage), "quintar-dbgsym");
  EXPECT_EQ(Field("Version", kDebugPackage), kPackageVersion);
  std::istringstream ids(Field("Build-Ids", kDebugPackage));
  const std::set<std::string> build_ids{std::istream_iterator<std::string>(ids), {}};
  ASSERT_EQ(build_ids.size(), 2u) << Field("Build-Ids", kDebugPackage);
  const std::string listing = RunToEnd({"dpkg-deb", "--contents", kDebugPackage}).out;
  for (const std::string& binary : {kBinary, kChecker}) {
    SCOPED_TRACE(binary);
    const std::string notes = RunToEnd({"readelf", "--notes", Unpacked(binary)}).out;
    const auto build_id = std::find_if(build_ids.begin(), build_ids.end(), [&](const auto& id) {
      return notes.find("Build ID: " + id) != std::string::npos;
    });
    ASSERT_NE(build_id, build_ids.end()) << notes;
    const std::string debug_file = "./usr/lib/debug/.build-id/" + build_id->substr(0, 2) + "/" +
                                   build_id->substr(2) + ".debug";
    EXPECT_NE(listing.find(debug_file), std::string::npos) << listing;
  }
}

// Every compile and link line of the build took Debian's flags, and the binary shows them. The
// start files of bookworm's C library carry no CET marking, so no binary linked there gets one,
// though the game's own code has its branch guards: that one check is left out.
TEST_F(PackageTest, BuiltWithDebiansHardeningFlags) {
  const CommandResult blhc = RunToEnd({"blhc", "--bindnow", kBuildLog});
  EXPECT_EQ(blhc.exit_code, 0) << Report(blhc);
  EXPECT_EQ(blhc.out + blhc.err, "");
  const CommandResult check = RunToEnd({"hardening-check", "--nocfprotection", Unpacked(kBinary)});
  EXPECT_EQ(check.exit_code, 0) << Report(check);
  const std::string build = FileText(kBuildLog);
  EXPECT_NE(build.find(" -fstack-clash-protection"), std::string::npos);
  EXPECT_NE(build.find(" -fcf-protection"), std::string::npos);
  EXPECT_EQ(build.find(" -Werror "), std::string::npos) << "warnings stop no package build";
}

// PNG width and height, from its header.
std::pair<int, int> PngSize(const std::string& png) {
  const auto big_endian = [&](std::size_t at) {
    int value = 0;
    for (std::size_t i = at; i < at + 4; ++i)
      value = value * 256 + static_cast<unsigned char>(png[i]);
    return value;
  };
  if (png.size() < 24 || !png.starts_with("\x89PNG\r\n\x1a\n")) return {0, 0};
  return {big_endian(16), big_endian(20)};
}

TEST_F(PackageTest, IconsAtEverySizeAreDrawnFromThePicture) {
  for (const int size : kIconSizes) {
    EXPECT_EQ(PngSize(FileText(Unpacked(IconPath(size)))), std::make_pair(size, size)) << size;
  }
}

struct Validation {
  const char* name;
  std::vector<std::string> command;  // followed by the unpacked file or folder
  std::string target;
  bool silent_when_valid;  // else it says so when all is well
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
    CaseName{});

TEST_F(PackageTest, ManualPageRendersWithoutWarningsAndCoversTheGame) {
  const CommandResult man = RunToEnd(
      {"env", "MANWIDTH=80", "LC_ALL=C.UTF-8", "man", "--warnings", "-l", Unpacked(kManualPage)});
  EXPECT_EQ(man.exit_code, 0) << Report(man);
  EXPECT_EQ(man.err, "") << "groff's warnings";
  for (const char* text : {"NAME",
                           "SYNOPSIS",
                           "DESCRIPTION",
                           "OPTIONS",
                           "CONTROLS",
                           "FILES",
                           "ENVIRONMENT",
                           "EXIT STATUS",
                           "SEE ALSO",
                           "Xvfb(1)",
                           "${XDG_DATA_HOME:-~/.local/share}/quintar",
                           "--help",
                           "--version",
                           "Left arrow or 7",
                           "Alt+Enter",
                           "QUINTAR.HIS",
                           "150 bytes",
                           "SDL_VIDEODRIVER",
                           "SDL_AUDIODRIVER",
                           "Runtime error number at routine.",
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
    ::testing::Values(
        Answer{"Help", {"--help"}, 0, command_line::Usage(), ""},
        Answer{"Version", {"--version"}, 0, "quintar " + kVersion + "\n", ""},
        Answer{"Unknown",
               {"--level=5"},
               2,
               "",
               "quintar: unknown argument '--level=5'\n"
               "Usage: quintar [--help | --version | --record FILE | --replay "
               "FILE [N] |\n"
               "                --verify FILE | --table URL [--record FILE] |\n"
               "                --send FILE URL [NAME]]\n"},
        // The checker is found where the package puts it.
        Answer{"VerifyOfAMissingRecord",
               {"--verify", "none.rec"},
               2,
               "",
               "quintar: none.rec: the file cannot be read: No such file or directory\n"}),
    CaseName{});

TEST_F(PackageTest, PackagedGamePlaysAWholeGame) {
  PlayOneGameAndLeave(Unpacked(kBinary));
}

// The packaged game without any graphical session: its own line on standard output as ever, and
// one more on standard error saying what it needs, only when no session is named at all.
struct NoSession {
  const char* name;
  std::vector<std::string> environment;
  bool hint;
};

class NoSessionTest : public PackageTest, public ::testing::WithParamInterface<NoSession> {};

TEST_P(NoSessionTest, StopsAtTheGraphicsWithItsOwnLine) {
  const e2e::TempDirectory directory;
  std::vector<std::string> command = {"env", "-i", "--chdir=" + directory.Path().string(),
                                      "PATH=/usr/bin:/bin"};
  command.insert(command.end(), GetParam().environment.begin(), GetParam().environment.end());
  command.push_back(Unpacked(kBinary));
  const CommandResult result = RunToEnd(command);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(result.out.starts_with("EGA/VGA: ")) << result.out;
  EXPECT_EQ(result.out.find("Hello!"), std::string::npos) << "no greeting before the graphics";
  const std::string hint =
      "quintar: the game needs a graphical session (DISPLAY or WAYLAND_DISPLAY is not set); to try "
      "it without one, run it under Xvfb (Xvfb :9 & DISPLAY=:9 quintar) or unseen with "
      "SDL_VIDEODRIVER=dummy\n";
  EXPECT_EQ(result.err, GetParam().hint ? hint : "");
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, NoSessionTest,
    ::testing::Values(NoSession{"NoneNamed", {}, true},
                      NoSession{"EmptyNames", {"DISPLAY=", "WAYLAND_DISPLAY="}, true},
                      // A session that is named but gone: SDL's own words say which.
                      NoSession{"DisplayGone", {"DISPLAY=:4095"}, false}),
    CaseName{});

// The menu's launcher, run as a menu runs it, with a stand-in for the game that says where it was
// started: a folder of the player's own, made if missing; where none can be made, the game does
// not start, and the terminal says why and waits for Enter.
struct Launch {
  const char* name;
  std::string home;  // below the scratch folder
  // XDG_DATA_HOME: below the scratch folder, empty, or as given when it is relative ("./...").
  std::optional<std::string> data_home;
  std::string started_in;  // below the scratch folder; empty where the game may not start
};

class MenuLaunchTest : public PackageTest, public ::testing::WithParamInterface<Launch> {};

TEST_P(MenuLaunchTest, StartsTheGameInThePlayersOwnFolder) {
  const auto exec = DesktopEntryValue(FileText(Unpacked(kDesktopEntry)), "Exec");
  ASSERT_TRUE(exec.has_value());
  const auto arguments = ExecArguments(*exec);
  ASSERT_TRUE(arguments.has_value()) << *exec;

  const e2e::TempDirectory scratch;
  const fs::path root = scratch.Path();
  fs::create_directories(root / "bin");
  fs::create_directories(root / "menu");
  std::ofstream(root / "bin" / "quintar") << "#!/bin/sh\npwd\n";
  fs::permissions(root / "bin" / "quintar", fs::perms::owner_all);
  // A home that is a plain file: no folder can be made in it.
  if (GetParam().home == "plain-file") {
    std::ofstream(root / "plain-file") << "";
  } else {
    fs::create_directories(root / GetParam().home);
  }
  std::vector<std::string> command = {"env", "-i", "--chdir=" + (root / "menu").string(),
                                      "PATH=" + (root / "bin").string() + ":/usr/bin:/bin",
                                      "HOME=" + (root / GetParam().home).string()};
  if (const auto& data_home = GetParam().data_home) {
    const bool as_given = data_home->empty() || data_home->starts_with("./");
    command.push_back("XDG_DATA_HOME=" + (as_given ? *data_home : (root / *data_home).string()));
  }
  command.insert(command.end(), arguments->begin(), arguments->end());
  const CommandResult result = RunToEnd(command);
  if (GetParam().started_in.empty()) {
    // Not started in the menu's folder, where its table would be another's.
    EXPECT_EQ(result.exit_code, 1) << Report(result);
    EXPECT_NE(result.out.find("cannot be made or entered; press Enter"), std::string::npos)
        << Report(result);
    EXPECT_EQ(result.out.find((root / "menu").string()), std::string::npos) << Report(result);
    return;
  }
  EXPECT_EQ(result.exit_code, 0) << Report(result);
  EXPECT_EQ(result.out, (root / GetParam().started_in).string() + "\n") << result.err;
  EXPECT_TRUE(fs::is_directory(root / GetParam().started_in));
  EXPECT_EQ(fs::status(root / GetParam().started_in).permissions() & fs::perms::all,
            fs::perms::owner_all)
      << "the table's folder is the player's alone";
}

INSTANTIATE_TEST_SUITE_P(
    Players, MenuLaunchTest,
    ::testing::Values(Launch{"NoDataHome", "home", std::nullopt, "home/.local/share/quintar"},
                      Launch{"EmptyDataHome", "home", "", "home/.local/share/quintar"},
                      Launch{"DataHome", "home", "data", "data/quintar"},
                      Launch{"HomeWithSpacesAndDollars", "a b $HOME `x`", std::nullopt,
                             "a b $HOME `x`/.local/share/quintar"},
                      // Relative paths are not XDG's: the default stands.
                      Launch{"RelativeDataHome", "home", "./data", "home/.local/share/quintar"},
                      Launch{"NoFolderCanBeMade", "plain-file", std::nullopt, ""}),
    CaseName{});

}  // namespace
}  // namespace package_test
