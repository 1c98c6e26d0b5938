// The package's own tests (debian/tests) build the project's tests with cmake before they play
// the installed game. A testbed installs only what their Depends name, without recommends, so
// that list, with everything it pulls in, must bring each tool that build runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "case_name.h"
#include "command.h"
#include "session.h"
#include "text.h"

namespace package_test {
namespace {

namespace fs = std::filesystem;
using test_cases::PrintTo;

// The package names of a control file's Depends fields, every test's: each alternative, without
// its version or architecture restriction.
std::vector<std::string> DependsOf(const std::string& control) {
  std::string field;
  bool in_depends = false;
  for (const std::string& line : Lines(control)) {
    if (line.starts_with("Depends:")) {
      in_depends = true;
      field += "," + line.substr(8);
    } else if (in_depends && (line.starts_with(" ") || line.starts_with("\t"))) {
      field += " " + line;
    } else {
      in_depends = false;
    }
  }
  std::vector<std::string> packages;
  std::istringstream items(field);
  for (std::string item; std::getline(items, item, ',');) {
    std::istringstream alternatives(item);
    for (std::string alternative; std::getline(alternatives, alternative, '|');) {
      const std::string name = Trimmed(alternative.substr(0, alternative.find_first_of("([<")));
      if (!name.empty()) packages.push_back(name);
    }
  }
  return packages;
}

// Every package that installing `packages` brings, as apt resolves it without recommends.
std::set<std::string> Installed(const std::vector<std::string>& packages) {
  std::vector<std::string> command = {"apt-cache",       "depends",       "--recurse",
                                      "--no-recommends", "--no-suggests", "--no-conflicts",
                                      "--no-breaks",     "--no-replaces", "--no-enhances"};
  command.insert(command.end(), packages.begin(), packages.end());
  const CommandResult resolved = RunToEnd(command);
  EXPECT_EQ(resolved.exit_code, 0) << resolved.err;
  std::set<std::string> names;
  for (const std::string& line : Lines(resolved.out)) {
    if (!line.empty() && line.front() != ' ') names.insert(line);
  }
  return names;
}

// The value of a CMake cache entry.
std::string CacheValue(const std::string& cache, const std::string& name) {
  for (const std::string& line : Lines(cache)) {
    if (line.starts_with(name + ":")) return line.substr(line.find('=') + 1);
  }
  return "";
}

// The packages that own `path` by dpkg's answer to `dpkg-query --search PATH`: every package on
// its own line ("a, b:amd64: /usr/bin/x"), and the package that diverts it ("diversion by c from:
// /usr/bin/x"), whose file is the one at that path while it is installed; a testbed without it has
// the other owners' file there. A local diversion names no package. Architecture qualifiers go,
// as apt's names have none for the machine's own.
std::set<std::string> OwnersIn(const std::string& answer, const std::string& path) {
  std::set<std::string> owners;
  const auto add = [&owners](std::string name) {
    name = Trimmed(name);
    if (!name.empty()) owners.insert(name.substr(0, name.find(':')));
  };
  const std::string diverted = " from: " + path;
  for (const std::string& line : Lines(answer)) {
    if (line.starts_with("diversion by ") && line.ends_with(diverted)) {
      add(line.substr(13, line.size() - 13 - diverted.size()));
    } else if (!line.starts_with("diversion ") && !line.starts_with("local diversion ") &&
               line.ends_with(": " + path)) {
      std::istringstream packages(line.substr(0, line.size() - path.size() - 2));
      for (std::string package; std::getline(packages, package, ',');) add(package);
    }
  }
  return owners;
}

// The Debian packages a program belongs to, found from where it really lives.
std::set<std::string> PackagesOwning(const fs::path& program) {
  const std::string path = fs::canonical(program).string();
  const CommandResult owner = RunToEnd({"dpkg-query", "--search", path});
  if (owner.exit_code != 0) return {};
  return OwnersIn(owner.out, path);
}

struct OwnerCase {
  const char* name;
  const char* answer;
  std::set<std::string> owners;
};

class OwnersInTest : public testing::TestWithParam<OwnerCase> {};

TEST_P(OwnersInTest, ReadsEveryOwnerOfThePath) {
  EXPECT_EQ(OwnersIn(GetParam().answer, "/usr/bin/x86_64-linux-gnu-ar"), GetParam().owners);
}

INSTANTIATE_TEST_SUITE_P(
    DpkgAnswers, OwnersInTest,
    testing::Values(
        OwnerCase{"one_package",
                  "binutils-x86-64-linux-gnu: /usr/bin/x86_64-linux-gnu-ar\n",
                  {"binutils-x86-64-linux-gnu"}},
        OwnerCase{"diverted",
                  "diversion by binutils-multiarch from: /usr/bin/x86_64-linux-gnu-ar\n"
                  "diversion by binutils-multiarch to: /usr/bin/x86_64-linux-gnu-ar.single\n"
                  "binutils-multiarch, binutils-x86-64-linux-gnu: /usr/bin/x86_64-linux-gnu-ar\n",
                  {"binutils-multiarch", "binutils-x86-64-linux-gnu"}},
        OwnerCase{"locally_diverted",
                  "local diversion from: /usr/bin/x86_64-linux-gnu-ar\n"
                  "local diversion to: /usr/bin/x86_64-linux-gnu-ar.distrib\n"
                  "binutils-x86-64-linux-gnu: /usr/bin/x86_64-linux-gnu-ar\n",
                  {"binutils-x86-64-linux-gnu"}},
        OwnerCase{
            "architecture_qualified",
            "libbfd-dev:amd64, binutils-x86-64-linux-gnu:amd64: /usr/bin/x86_64-linux-gnu-ar\n",
            {"libbfd-dev", "binutils-x86-64-linux-gnu"}},
        OwnerCase{"another_path_only", "binutils: /usr/bin/x86_64-linux-gnu-ar.single\n", {}}),
    CaseName{});

// A diversion on this machine itself, where there is one: the answer as dpkg gives it today.
TEST(OwnersInTest, ReadsADiversionOnThisMachine) {
  const CommandResult diversions = RunToEnd({"dpkg-divert", "--list"});
  ASSERT_EQ(diversions.exit_code, 0) << diversions.err;
  for (const std::string& line : Lines(diversions.out)) {
    // "diversion of /usr/bin/perf to /usr/bin/perf.wrapper by linux-perf"
    if (!line.starts_with("diversion of ")) continue;
    const std::string path = line.substr(13, line.find(' ', 13) - 13);
    const std::string diverter = line.substr(line.rfind(' ') + 1);
    const CommandResult answer = RunToEnd({"dpkg-query", "--search", path});
    if (answer.exit_code != 0) continue;  // a diversion of a file no package ships
    EXPECT_TRUE(OwnersIn(answer.out, path).contains(diverter)) << answer.out;
    return;
  }
  GTEST_SKIP() << "no package diverts a file on this machine";
}

TEST(TestDependsTest, BringEveryToolTheBuildOfTheTestsRuns) {
  const std::vector<std::string> depends = DependsOf(FileText(QUINTAR_TESTS_CONTROL));
  ASSERT_FALSE(depends.empty()) << "no Depends in " << QUINTAR_TESTS_CONTROL;
  const std::set<std::string> testbed = Installed(depends);

  // A C++ project configured as the package's tests configure theirs, with cmake's default
  // generator and compiler (a developer's choice of either in the environment left out), names
  // the programs its build runs.
  const e2e::TempDirectory project;
  std::ofstream(project.Path() / "CMakeLists.txt")
      << "cmake_minimum_required(VERSION 3.25)\nproject(probe LANGUAGES CXX)\n";
  const CommandResult configured =
      RunToEnd({"env", "-u", "CMAKE_GENERATOR", "-u", "CXX", "cmake", "-S", project.Path().string(),
                "-B", (project.Path() / "build").string()});
  ASSERT_EQ(configured.exit_code, 0) << configured.out << configured.err;
  const std::string cache = FileText(project.Path() / "build" / "CMakeCache.txt");

  for (const char* tool :
       {"CMAKE_MAKE_PROGRAM", "CMAKE_CXX_COMPILER", "CMAKE_LINKER", "CMAKE_AR"}) {
    SCOPED_TRACE(tool);
    const std::string program = CacheValue(cache, tool);
    ASSERT_TRUE(fs::exists(program)) << "'" << program << "'";
    const std::set<std::string> packages = PackagesOwning(program);
    ASSERT_FALSE(packages.empty()) << program << " belongs to no package";
    EXPECT_TRUE(std::ranges::any_of(
        packages, [&testbed](const std::string& package) { return testbed.contains(package); }))
        << program << " comes with " << testing::PrintToString(packages)
        << ", none of which the tests' Depends bring";
  }
}

}  // namespace
}  // namespace package_test
