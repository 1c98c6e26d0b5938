// A Debian builder runs dpkg-buildpackage in the source tree itself, and may then make the
// packages the project's way, whose upstream tarball takes every file git does not ignore. So
// every file such a build leaves must be one git ignores, or the next tarball carries the build.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "command.h"
#include "session.h"
#include "text.h"

namespace package_test {
namespace {

namespace fs = std::filesystem;

// Every file below `top` (links too, never folders), by its path from there.
std::set<std::string> FilesBelow(const fs::path& top) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(top)) {
    if (!entry.is_directory() || entry.is_symlink())
      files.insert(fs::relative(entry.path(), top).string());
  }
  return files;
}

std::string Tail(const std::string& text) {
  return text.size() > 3000 ? text.substr(text.size() - 3000) : text;
}

TEST(BuilderLeftoversTest, EveryFileABuildInTheTreeLeavesIsIgnored) {
  // The tree a builder has: the source package unpacked.
  const e2e::TempDirectory scratch;
  const fs::path tree = scratch.Path() / "quintar";
  const CommandResult unpacked =
      RunToEnd({"dpkg-source", "--extract", QUINTAR_SOURCE_PACKAGE_FILE, tree.string()});
  ASSERT_EQ(unpacked.exit_code, 0) << unpacked.out << unpacked.err;
  const std::set<std::string> sources = FilesBelow(tree);

  const CommandResult built =
      RunToEnd({"env", "--chdir=" + tree.string(), "DEB_BUILD_OPTIONS=parallel=2",
                "dpkg-buildpackage", "--build=binary", "--no-sign"});
  ASSERT_EQ(built.exit_code, 0) << Tail(built.out + built.err);

  std::vector<std::string> leftovers;
  for (const std::string& file : FilesBelow(tree)) {
    if (!sources.contains(file)) leftovers.push_back(file);
  }
  ASSERT_FALSE(leftovers.empty()) << "a build leaves its objects and the package's tree";

  // Asked of the project's own ignore rules, as they stand in its working tree.
  std::vector<std::string> check = {"git", "-C", QUINTAR_SOURCE_DIR, "check-ignore", "--no-index"};
  check.insert(check.end(), leftovers.begin(), leftovers.end());
  const CommandResult checked = RunToEnd(check);
  ASSERT_NE(checked.exit_code, 128) << checked.err;
  const std::vector<std::string> ignored_lines = Lines(checked.out);
  const std::set<std::string> ignored(ignored_lines.begin(), ignored_lines.end());
  std::string not_ignored;
  int count = 0;
  for (const std::string& file : leftovers) {
    if (ignored.contains(file)) continue;
    if (++count <= 20) not_ignored += "\n  " + file;
  }
  EXPECT_EQ(count, 0) << "files the build leaves and git does not ignore, the first of them:"
                      << not_ignored;
}

}  // namespace
}  // namespace package_test
