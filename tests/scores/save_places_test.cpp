// Where the high-score file may stand: behind symbolic links, with other hard links, in a folder
// the player may not write, beside files that are not the game's. The save reaches the file the
// player keeps and touches nothing else.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "another_player.h"
#include "case_name.h"
#include "child_process.h"
#include "high_score_fixture.h"
#include "scores/high_scores.h"

namespace {

using test_cases::PrintTo;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct stat StatusOf(const char* path) {
  struct stat status {};
  EXPECT_EQ(::stat(path, &status), 0) << path;
  return status;
}

// Tests that change the mode of the test's folder give it back, so that it can be removed.
class FolderModeTest : public HighScoreTest {
 protected:
  void TearDown() override {
    ::chmod(".", 0700);
    HighScoreTest::TearDown();
  }
};

struct LinkCase {
  const char* name;
  std::function<void()> make;  // makes QUINTAR.HIS a link to kept/scores.his
  bool old_file = true;        // else the link leads to a file still to be made
};

class SymbolicLinkTest : public HighScoreTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SymbolicLinkTest, SavesTheFileTheLinkLeadsToAndTheLinkStays) {
  fs::create_directory("kept");
  if (GetParam().old_file) WriteFileBytes("kept/scores.his", BuiltInFile());
  GetParam().make();
  const fs::path link_text = fs::read_symlink(kHighScoreFileName);
  const std::set<std::string> here = FolderNames(".");

  EXPECT_EQ(RunWithNewBest(), 0) << headless::ConsoleText();
  EXPECT_TRUE(fs::is_symlink(kHighScoreFileName));
  EXPECT_EQ(fs::read_symlink(kHighScoreFileName), link_text);
  EXPECT_EQ(ReadFileBytes("kept/scores.his"), WithNewBest());
  EXPECT_EQ(FolderNames("."), here);
  EXPECT_EQ(FolderNames("kept").count("scores.his"), 1u);
  for (const std::string& name : FolderNames("kept")) {
    EXPECT_TRUE(name == "scores.his" || name == "link") << "left behind: " << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Links, SymbolicLinkTest,
    ::testing::Values(
        LinkCase{"RelativeLinkIntoAFolder",
                 [] { fs::create_symlink("kept/scores.his", kHighScoreFileName); }},
        LinkCase{"AbsoluteLink",
                 [] { fs::create_symlink(fs::absolute("kept/scores.his"), kHighScoreFileName); }},
        // The second link is read from its own folder.
        LinkCase{"LinkToALink",
                 [] {
                   fs::create_symlink("scores.his", "kept/link");
                   fs::create_symlink("kept/link", kHighScoreFileName);
                 }},
        LinkCase{"LinkToAFileStillToBeMade",
                 [] { fs::create_symlink("kept/scores.his", kHighScoreFileName); }, false}),
    CaseName{});

// A link that someone else put where the player saves, in a folder that others may write. The
// player's game follows it only where the system would follow it for the player: a link of the
// sticky folder's owner. Otherwise the file is none to load, and the save asks the player.
struct ForeignLinkCase {
  const char* name;
  mode_t folder;
  bool folder_of_the_link_owner;
  bool target_exists;  // else the link leads to a file still to be made
  bool followed;
};

class ForeignLinkTest : public FolderModeTest,
                        public ::testing::WithParamInterface<ForeignLinkCase> {};

TEST_P(ForeignLinkTest, IsFollowedOnlyWhereTheSystemWouldFollowItForThePlayer) {
  const ForeignLinkCase& test = GetParam();
  if (!RunnerIsRoot()) GTEST_SKIP() << "needs a link of another user, which only root can make";
  fs::create_directory("kept");
  // A file of the player's, longer than a table: a save would cut it to 150 bytes.
  Bytes kept = BuiltInFile();
  kept.resize(170, 'x');
  if (test.target_exists) WriteFileBytes("kept/notes.txt", kept);
  fs::create_symlink("kept/notes.txt", kHighScoreFileName);
  ASSERT_EQ(::lchown(kHighScoreFileName, kNobody, kNobody), 0);
  if (test.folder_of_the_link_owner) {
    ASSERT_EQ(::chown(".", kNobody, kNobody), 0);
  }
  ASSERT_EQ(::chmod(".", test.folder), 0);

  EXPECT_EQ(RunWithNewBest(), test.followed ? 0 : 1) << headless::ConsoleText();
  EXPECT_TRUE(fs::is_symlink(kHighScoreFileName));
  if (test.followed) {
    EXPECT_EQ(ReadFileBytes("kept/notes.txt"), WithNewBest());
  } else if (test.target_exists) {
    EXPECT_EQ(ReadFileBytes("kept/notes.txt"), kept);
  } else {
    EXPECT_FALSE(fs::exists("kept/notes.txt"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Owners, ForeignLinkTest,
    ::testing::Values(
        ForeignLinkCase{"AnothersLinkInAStickyFolderToAFileStillToBeMade", 01777, false, false,
                        false},
        ForeignLinkCase{"AnothersLinkInAStickyFolderToAFileOfThePlayer", 01777, false, true, false},
        // A folder shared by a group: any member may put a link there.
        ForeignLinkCase{"AMembersLinkInASharedGroupFolder", 02775, false, true, false},
        ForeignLinkCase{"TheStickyFolderOwnersLink", 01777, true, true, true}),
    CaseName{});

TEST_F(HighScoreTest, AFileWithAnotherHardLinkIsRewrittenSoBothNamesSeeTheNewTable) {
  WriteFileBytes(kHighScoreFileName, BuiltInFile());
  fs::create_hard_link(kHighScoreFileName, "other.his");
  const ino_t inode = StatusOf(kHighScoreFileName).st_ino;
  EXPECT_EQ(RunWithNewBest(), 0);
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName), WithNewBest());
  EXPECT_EQ(ReadFileBytes("other.his"), WithNewBest());
  EXPECT_EQ(StatusOf(kHighScoreFileName).st_ino, inode);
  EXPECT_EQ(FolderNames("."), (std::set<std::string>{kHighScoreFileName, "other.his"}));
}

// A folder of another user, or (for a runner that is not root) one made read-only: the game,
// run as a player who may not write it, may still write a file in it that allows that.
struct ForeignFolderCase {
  const char* name;
  mode_t folder;               // as root; a runner that is not root makes it 0555
  std::optional<mode_t> file;  // the file's mode, if there is one; longer than 150 bytes
  int exit_code;               // 0: saved; 1: the retry prompt, answered "n"
  bool root_only = false;      // needs a file of another user, which only root can make
};

class ForeignFolderTest : public FolderModeTest,
                          public ::testing::WithParamInterface<ForeignFolderCase> {};

TEST_P(ForeignFolderTest, AWritableFileIsRewrittenInPlaceAnyOtherGivesTheRetryPrompt) {
  const ForeignFolderCase& test = GetParam();
  if (test.root_only && !RunnerIsRoot()) GTEST_SKIP() << "needs a file of another user";
  Bytes old = BuiltInFile();
  old.resize(170, 0x7F);
  if (test.file) {
    WriteFileBytes(kHighScoreFileName, old);
    ASSERT_EQ(::chmod(kHighScoreFileName, *test.file), 0);
  }
  ASSERT_EQ(::chmod(".", RunnerIsRoot() ? test.folder : 0555), 0);
  struct stat before {};
  if (test.file) before = StatusOf(kHighScoreFileName);

  const ChildEnd end = RunInChild([] { return BecomeAnotherPlayer() ? RunWithNewBest() : 99; });
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.code, test.exit_code);
  if (!test.file) {
    EXPECT_FALSE(fs::exists(kHighScoreFileName));
  } else if (test.exit_code == 0) {
    EXPECT_EQ(ReadFileBytes(kHighScoreFileName), WithNewBest());
    // The same file, still its owner's.
    const struct stat after = StatusOf(kHighScoreFileName);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_mode, before.st_mode);
  } else {
    EXPECT_EQ(ReadFileBytes(kHighScoreFileName), old);
  }
  EXPECT_EQ(FolderNames(".").size(), test.file ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ForeignFolderTest,
    ::testing::Values(ForeignFolderCase{"WritableFile", 0755, 0666, 0},
                      // Anyone may make files there, but not replace another's.
                      ForeignFolderCase{"WritableFileInASharedFolder", 01777, 0666, 0, true},
                      // A new file would be the saver's: the owner keeps the file.
                      ForeignFolderCase{"WritableFileInAFolderAnyoneMayWrite", 0777, 0666, 0, true},
                      ForeignFolderCase{"ReadOnlyFile", 0755, 0444, 1},
                      ForeignFolderCase{"FileOfAnother", 0755, 0644, 1, true},
                      ForeignFolderCase{"NoFile", 0755, std::nullopt, 1}),
    CaseName{});

// A folder the player may write and enter but not read: the new file takes the old one's place
// all the same, and that is a save that worked, though the folder itself cannot be flushed.
struct UnreadableFolderCase {
  const char* name;
  mode_t folder;
};

class UnreadableFolderTest : public FolderModeTest,
                             public ::testing::WithParamInterface<UnreadableFolderCase> {};

TEST_P(UnreadableFolderTest, TheNewFileTakesTheOldOnesPlaceAndTheSaveSucceeds) {
  WriteFileBytes(kHighScoreFileName, BuiltInFile());
  const ino_t old_inode = StatusOf(kHighScoreFileName).st_ino;
  // As root, the folder and the file are the other player's, who runs the game.
  if (RunnerIsRoot()) {
    ASSERT_EQ(::chown(".", kNobody, kNobody), 0);
    ASSERT_EQ(::chown(kHighScoreFileName, kNobody, kNobody), 0);
  }
  ASSERT_EQ(::chmod(".", GetParam().folder), 0);
  const ChildEnd end = RunInChild([] { return BecomeAnotherPlayer() ? RunWithNewBest() : 99; });
  ASSERT_EQ(::chmod(".", 0700), 0);
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.code, 0);
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName), WithNewBest());
  EXPECT_NE(StatusOf(kHighScoreFileName).st_ino, old_inode) << "not replaced by a new file";
  EXPECT_EQ(FolderNames("."), std::set<std::string>{kHighScoreFileName});
}

INSTANTIATE_TEST_SUITE_P(Folders, UnreadableFolderTest,
                         ::testing::Values(UnreadableFolderCase{"WriteAndEnterOnly", 0300},
                                           UnreadableFolderCase{"WriteAndEnterForAll", 0333}),
                         CaseName{});

// What a save killed before it was done may have left beside the file, under a name that saves
// give their new files, or what someone put there under such a name.
struct LeftoverCase {
  const char* name;
  std::function<void()> make;
  std::function<bool()> rest_unchanged;  // what the leftover leads to, if anything
};

constexpr const char* kLeftover = "QUINTAR.HIS.abcd1234.tmp";

class LeftoverTest : public HighScoreTest, public ::testing::WithParamInterface<LeftoverCase> {};

TEST_P(LeftoverTest, IsRemovedWithoutStallingOrRedirectingTheSave) {
  WriteFileBytes(kHighScoreFileName, BuiltInFile());
  GetParam().make();
  std::set<std::string> names = FolderNames(".");
  names.erase(kLeftover);
  // A save that hangs is ended after a while.
  const ChildEnd end = Child([] { return RunWithNewBest(); }).WaitAtMost(20s);
  EXPECT_TRUE(end.exited) << "the save did not end";
  EXPECT_EQ(end.code, 0);
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName), WithNewBest());
  struct stat status {};
  EXPECT_NE(::lstat(kLeftover, &status), 0) << "the leftover is still there";
  EXPECT_TRUE(GetParam().rest_unchanged());
  EXPECT_EQ(FolderNames("."), names);
}

INSTANTIATE_TEST_SUITE_P(
    Leftovers, LeftoverTest,
    ::testing::Values(
        LeftoverCase{"NewFileOfAKilledSave", [] { WriteFileBytes(kLeftover, Bytes(100, 1)); },
                     [] { return true; }},
        LeftoverCase{"NamedPipe", [] { ::mkfifo(kLeftover, 0644); }, [] { return true; }},
        // The link goes, never the file it leads to.
        LeftoverCase{"LinkToAnotherFile",
                     [] {
                       WriteFileBytes("letter", {1, 2, 3});
                       fs::create_symlink("letter", kLeftover);
                     },
                     [] {
                       return ReadFileBytes("letter") == Bytes{1, 2, 3};
                     }}),
    CaseName{});

}  // namespace
