// The world table's package as make package leaves it: the server, its record checker, its
// systemd unit and its manual page, nothing else; the unit runs it under
// a user made for the run with its table in /var/lib/quintar-table and the hardening systemd's
// own analysis scores lowest, and which systemd loads without a warning; the server itself
// answers its command line from the package.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "command.h"
#include "session.h"
#include "text.h"

namespace package_test {
namespace {

namespace fs = std::filesystem;

const std::string kTablePackage = QUINTAR_TABLE_PACKAGE_FILE;
const std::string kServer = "usr/bin/quintar-table";
const std::string kTableChecker = "usr/lib/quintar-table/quintar-table-check";
const std::string kUnit = "lib/systemd/system/quintar-table.service";
const std::string kTableManualPage = "usr/share/man/man8/quintar-table.8.gz";

class TablePackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kTablePackage)) << "no package at " << kTablePackage << ": make package";
    const CommandResult unpacked =
        RunToEnd({"dpkg-deb", "--extract", kTablePackage, root_.Path().string()});
    ASSERT_EQ(unpacked.exit_code, 0) << unpacked.err;
  }
  std::string Unpacked(const std::string& path) const { return (root_.Path() / path).string(); }
  static std::string Field(const std::string& name) {
    return Trimmed(RunToEnd({"dpkg-deb", "--field", kTablePackage, name}).out);
  }

 private:
  e2e::TempDirectory root_;
};

TEST_F(TablePackageTest, HoldsTheServerItsCheckerItsUnitAndItsManualPageAndNothingElse) {
  const CommandResult listing = RunToEnd({"dpkg-deb", "--contents", kTablePackage});
  ASSERT_EQ(listing.exit_code, 0) << listing.err;
  std::set<std::string> files;
  for (const std::string& line : Lines(listing.out)) {
    std::istringstream fields(line);
    std::string mode, owner, size, date, time, path;
    fields >> mode >> owner >> size >> date >> time >> path;
    if (!mode.starts_with('d')) files.insert(mode + " " + owner + " " + path);
  }
  EXPECT_EQ(files, (std::set<std::string>{
                       "-rwxr-xr-x root/root ./" + kServer,
                       "-rwxr-xr-x root/root ./" + kTableChecker,
                       "-rw-r--r-- root/root ./" + kUnit,
                       "-rw-r--r-- root/root ./" + kTableManualPage,
                       "-rw-r--r-- root/root ./usr/share/doc/quintar-table/copyright",
                       "-rw-r--r-- root/root ./usr/share/doc/quintar-table/changelog.Debian.gz",
                   }));
  EXPECT_EQ(Field("Package"), "quintar-table");
  EXPECT_EQ(Field("Section"), "net");
  const std::string depends = Field("Depends");
  for (const char* library : {"libsqlite3-0 (>= ", "libpqxx-6.4", "libstdc++6 (>= "}) {
    EXPECT_NE(depends.find(library), std::string::npos) << depends;
  }
  EXPECT_EQ(depends.find("libsdl2"), std::string::npos) << "the server opens no window";
}

TEST_F(TablePackageTest, TheUnitRunsTheServerUnderAUserOfItsOwnWithTheLowestExposure) {
  const std::string unit = FileText(Unpacked(kUnit));
  for (const char* line : {"DynamicUser=yes\n", "StateDirectory=quintar-table\n",
                           "ExecStart=/usr/bin/quintar-table --listen 127.0.0.1:8080 --database "
                           "sqlite:/var/lib/quintar-table/quintar-table.sqlite --trusted-proxy "
                           "127.0.0.1\n"}) {
    EXPECT_NE(unit.find(line), std::string::npos) << line << unit;
  }
  const CommandResult analysis =
      RunToEnd({"systemd-analyze", "security", "--offline=yes", Unpacked(kUnit)});
  EXPECT_EQ(analysis.exit_code, 0) << analysis.out << analysis.err;
  const std::string lead = "Overall exposure level for quintar-table.service: ";
  const auto at = analysis.out.find(lead);
  ASSERT_NE(at, std::string::npos) << analysis.out;
  const double exposure = std::stod(analysis.out.substr(at + lead.size()));
  // 0 is a service that can do nothing at all; what a server on the network needs stays open:
  // its sockets, the host's network (kept to localhost) and the host's root directory.
  EXPECT_LE(exposure, 1.0) << analysis.out;
}

// This machine's systemd (not PID 1 here, nor on CI) reads the unit as it would load it: every
// setting one it knows, in its place, with a value it takes, and the server there to run.
TEST_F(TablePackageTest, SystemdLoadsTheUnitWithoutAWarning) {
  // As shipped but for the server's path, which is the one unpacked here.
  std::string unit = FileText(Unpacked(kUnit));
  const std::string installed = "ExecStart=/" + kServer + " ";
  const auto at = unit.find(installed);
  ASSERT_NE(at, std::string::npos) << unit;
  unit.replace(at, installed.size(), "ExecStart=" + Unpacked(kServer) + " ");
  const e2e::TempDirectory units;
  const std::string copy = (units.Path() / "quintar-table.service").string();
  std::ofstream(copy) << unit;
  const CommandResult verified = RunToEnd({"systemd-analyze", "verify", "--man=no", copy});
  EXPECT_EQ(verified.exit_code, 0) << verified.err;
  EXPECT_EQ(verified.err, "");
  EXPECT_EQ(verified.out, "");
}

TEST_F(TablePackageTest, TheManualPageReadsWithoutWarningsAndTheServerAnswersItsHelp) {
  const CommandResult page = RunToEnd({"env", "MANWIDTH=80", "LC_ALL=C.UTF-8", "man", "--warnings",
                                       "-l", Unpacked(kTableManualPage)});
  EXPECT_EQ(page.exit_code, 0) << page.err;
  EXPECT_EQ(page.err, "");
  EXPECT_NE(page.out.find("/var/lib/quintar-table/quintar-table.sqlite"), std::string::npos);
  const CommandResult help = RunToEnd({Unpacked(kServer), "--help"});
  EXPECT_EQ(help.exit_code, 0) << help.err;
  EXPECT_NE(help.out.find("--database"), std::string::npos) << help.out;
}

}  // namespace
}  // namespace package_test
