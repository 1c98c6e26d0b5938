// The package's own tests (debian/tests) build the project's tests with cmake before they play
// the installed game. A testbed installs only what their Depends name, without recommends, so
// that list, with everything it pulls in, must bring each tool that build runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "command.h"
#include "session.h"
#include "text.h"

namespace package_test {
namespace {

namespace fs = std::filesystem;

// The package names of a control file's Depends field: each alternative, without its version or
// architecture restriction.
std::vector<std::string> DependsOf(const std::string& control) {
  std::string field;
  bool in_depends = false;
  for (const std::string& line : Lines(control)) {
    if (line.starts_with("Depends:")) {
      in_depends = true;
      field = line.substr(8);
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

// The Debian package a program belongs to, found from where it really lives.
std::string PackageOwning(const fs::path& program) {
  const CommandResult owner = RunToEnd({"dpkg-query", "--search", fs::canonical(program).string()});
  if (owner.exit_code != 0) return "";
  return owner.out.substr(0, owner.out.find(':'));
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
    const std::string package = PackageOwning(program);
    ASSERT_FALSE(package.empty()) << program << " belongs to no package";
    EXPECT_TRUE(testbed.contains(package))
        << program << " comes with " << package << ", which the tests' Depends do not bring";
  }
}

}  // namespace
}  // namespace package_test
