// Every file of the upstream tarball that states the game's licence states the same one as
// LICENSE: a packager or a registry reads whichever it meets first.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "case_name.h"
#include "command.h"
#include "session.h"
#include "text.h"

namespace package_test {
namespace {

using test_cases::PrintTo;

namespace fs = std::filesystem;

// The value at `keys` in a JSON file.
std::string JsonValue(const fs::path& file, const std::vector<std::string>& keys) {
  std::vector<std::string> command = {
      "python3", "-c",
      "import json, sys\n"
      "value = json.load(open(sys.argv[1]))\n"
      "for key in sys.argv[2:]: value = value.get(key) if isinstance(value, dict) else None\n"
      "print(value)",
      file.string()};
  command.insert(command.end(), keys.begin(), keys.end());
  const CommandResult read = RunToEnd(command);
  EXPECT_EQ(read.exit_code, 0) << read.err;
  return Trimmed(read.out);
}

std::string Between(const std::string& text, const std::string& before, const std::string& after) {
  const auto start = text.find(before);
  if (start == std::string::npos) return "";
  const auto from = start + before.size();
  return text.substr(from, text.find(after, from) - from);
}

struct LicenceStatement {
  const char* name;
  std::string file;  // in the tarball's top folder
  std::function<std::string(const fs::path&)> licence;
};

class LicenceTest : public ::testing::TestWithParam<LicenceStatement> {};

TEST_P(LicenceTest, NamesTheGamesLicence) {
  const e2e::TempDirectory scratch;
  const CommandResult unpacked =
      RunToEnd({"tar", "--extract", "--file", QUINTAR_UPSTREAM_TARBALL, "--directory",
                scratch.Path().string(), "--strip-components=1"});
  ASSERT_EQ(unpacked.exit_code, 0) << unpacked.err;
  const fs::path file = scratch.Path() / GetParam().file;
  ASSERT_TRUE(fs::exists(file)) << GetParam().file << " is not in the tarball";
  EXPECT_EQ(GetParam().licence(file), "MIT");
}

INSTANTIATE_TEST_SUITE_P(
    Files, LicenceTest,
    ::testing::Values(
        LicenceStatement{
            "LicenceFile", "LICENSE",
            [](const fs::path& file) { return Between(FileText(file), "", " License\n"); }},
        LicenceStatement{"NpmPackage", "package.json",
                         [](const fs::path& file) { return JsonValue(file, {"license"}); }},
        // npm writes the lock's own entry from package.json, and checks nothing between them.
        LicenceStatement{"NpmLock", "package-lock.json",
                         [](const fs::path& file) {
                           return JsonValue(file, {"packages", "", "license"});
                         }},
        LicenceStatement{"Metainfo", "assets/quintar.metainfo.xml.in",
                         [](const fs::path& file) {
                           return Between(FileText(file), "<project_license>",
                                          "</project_license>");
                         }}),
    CaseName{});

}  // namespace
}  // namespace package_test
