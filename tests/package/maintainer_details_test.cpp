// What only the maintainers can give lives in packaging/maintainers.conf and is written from
// there into the source package (packaging/fill-in.sh): every file must say what it says. The
// changelog's first entry is dated by the commit that made it, and the upstream tarball holds a
// commit's files, never the working tree's.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "command.h"
#include "text.h"

namespace package_test {
namespace {

const std::filesystem::path kSourceDir = QUINTAR_SOURCE_DIR;

TEST(MaintainerDetailsTest, EveryFileSaysWhatTheOnePlaceSays) {
  const CommandResult check = RunToEnd({(kSourceDir / "packaging/fill-in.sh").string(), "--check"});
  EXPECT_EQ(check.exit_code, 0) << check.err;
}

// Seconds since 1970 of a date as date(1) reads it.
long Seconds(const std::string& date) {
  const CommandResult seconds = RunToEnd({"date", "--utc", "--date", date, "+%s"});
  EXPECT_EQ(seconds.exit_code, 0) << seconds.err;
  return std::stol(Trimmed(seconds.out));
}

TEST(MaintainerDetailsTest, TheChangelogsFirstEntryIsDatedByTheCommitThatMadeIt) {
  const std::string changelog = (kSourceDir / "debian/changelog").string();
  const std::string heading = Lines(FileText(changelog)).front();
  const CommandResult made = RunToEnd({"git", "-C", kSourceDir.string(), "log", "--reverse",
                                       "--format=%aD", "-S" + heading, "--", "debian/changelog"});
  if (made.exit_code != 0 || Trimmed(made.out).empty()) {
    GTEST_SKIP() << "no history of the sources here (a tarball, not a clone)";
  }
  const CommandResult dated = RunToEnd({"dpkg-parsechangelog", "-l", changelog, "-S", "Date"});
  ASSERT_EQ(dated.exit_code, 0) << dated.err;
  const std::string commit_date = Lines(made.out).front();
  EXPECT_EQ(Seconds(Trimmed(dated.out)), Seconds(commit_date))
      << "the entry says " << Trimmed(dated.out) << ", its commit " << commit_date;
}

// git archive names the commit in the tarball's header; the tarball holds its files, debian/ left
// out, and nothing that was only in the working tree.
TEST(MaintainerDetailsTest, TheUpstreamTarballHoldsACommitsFilesAndNothingElse) {
  const std::string tarball = QUINTAR_UPSTREAM_TARBALL;
  const CommandResult named =
      RunToEnd({"sh", "-c", "gzip -dc \"$0\" | git get-tar-commit-id", tarball});
  ASSERT_EQ(named.exit_code, 0) << "no commit named in " << tarball << named.err;
  const std::string commit = Trimmed(named.out);
  const CommandResult tracked =
      RunToEnd({"git", "-C", kSourceDir.string(), "ls-tree", "-r", "--name-only", commit});
  if (tracked.exit_code != 0) GTEST_SKIP() << "commit " << commit << " is not in this clone";
  std::set<std::string> expected;
  for (const std::string& file : Lines(tracked.out)) {
    if (!file.empty() && !file.starts_with("debian/")) expected.insert(file);
  }
  const CommandResult listed = RunToEnd({"tar", "--list", "--file", tarball});
  ASSERT_EQ(listed.exit_code, 0) << listed.err;
  std::set<std::string> held;
  for (const std::string& entry : Lines(listed.out)) {
    const std::string file = entry.substr(entry.find('/') + 1);  // below quintar-1.0/
    if (!file.empty() && !file.ends_with("/")) held.insert(file);
  }
  EXPECT_EQ(held, expected);
}

}  // namespace
}  // namespace package_test
