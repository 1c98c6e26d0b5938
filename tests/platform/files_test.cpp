/*
 * Checks reading a file's start and saving over it: which system error comes back, what a merge
 * gets to see, and what is left on disk afterwards. A save hands the bytes on disk to a merge
 * callback and puts the returned bytes in the file's place under a flock. The tests therefore act
 * from inside the callback, or from a second process, to look at the folder and the lock at the
 * moment that matters. The fixture's scratch directory goes with bare names such as "FILE", and
 * comparing the whole list of names shows when a save leaves anything extra behind.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <thread>

#include "case_name.h"
#include "child_process.h"
#include "fixture.h"
#include "platform/process.h"
#include "scratch_directory.h"

namespace {

using test_cases::PrintTo;

using namespace std::chrono_literals;

// Also the first eight bytes of the longer files below, so a read or merge cut off at kSize
// compares equal to it.
const Bytes kOldContents = {1, 2, 3, 4, 5, 6, 7, 8};
const Bytes kNewContents = {9, 9, 9, 9, 8, 8, 8, 8};
constexpr std::size_t kSize = 8;

class FilesTest : public FreshGame {
 protected:
  ScratchDirectory directory_;
};

// A merge that takes no notice of the file: the new contents.
files::Merge NewContents() {
  return [](std::span<const std::uint8_t>) { return kNewContents; };
}

// What stands at the file's name before it is read or saved.
enum class Place { kMissing, kRegular, kReadOnly, kDirectory, kNamedPipe, kBelowAFile, kNoFolder };

struct PlaceCase {
  const char* name;
  Place place;
  bool opens;  // for reading
  // The errno value expected in the result of a read, and below it that of a save; 0 stands for
  // success.
  int reading;
  int saving;
};

// Puts the wanted thing on disk and returns the name to read and save. kMissing and kNoFolder
// create nothing: in the first only the file is absent, in the second its folder is too.
std::string Prepare(Place place) {
  switch (place) {
    case Place::kMissing:
      return "MISSING";
    case Place::kRegular:
      WriteFileBytes("FILE", kOldContents);
      return "FILE";
    case Place::kReadOnly:
      // Written first and made read-only after, since an ordinary user could not open a 0444 file
      // for writing.
      WriteFileBytes("FILE", kOldContents);
      ::chmod("FILE", 0444);
      return "FILE";
    case Place::kDirectory:
      std::filesystem::create_directory("FOLDER");
      return "FOLDER";
    case Place::kNamedPipe:
      ::mkfifo("PIPE", 0644);
      return "PIPE";
    case Place::kBelowAFile:
      WriteFileBytes("FILE", kOldContents);
      return "FILE/INSIDE";
    case Place::kNoFolder:
      return "NOFOLDER/INSIDE";
  }
  return "";
}

class PlaceTest : public FilesTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(PlaceTest, ReadAndSaveGiveTheSystemsErrorAndAFailedSaveChangesNothing) {
  const PlaceCase& test = GetParam();
  const std::string name = Prepare(test.place);
  // Taken after Prepare, so that it holds what the case itself made and a failed save must leave
  // exactly that.
  const std::set<std::string> before = FolderNames();
  std::array<std::uint8_t, kSize> bytes{};
  const files::Reading reading = files::Read(name, bytes);
  EXPECT_EQ(reading.opened, test.opens);
  EXPECT_EQ(reading.error, test.reading);
  const files::SaveResult saved = files::Save(name, kSize, NewContents());
  EXPECT_EQ(saved.error, test.saving);
  EXPECT_FALSE(saved.may_hold_new_contents);
  // The list of names is compared only after a failure, because a successful save of a missing
  // file rightly adds one.
  if (test.saving == 0) {
    EXPECT_EQ(ReadFileBytes(name), kNewContents);
  } else {
    EXPECT_EQ(FolderNames(), before);
  }
}

// A missing file fails to read but can be saved, while a missing folder fails both with ENOENT. A
// directory and a pipe give EACCES for both. The pipe has no writer, so a plain blocking open for
// reading would hang there instead of returning an error.
INSTANTIATE_TEST_SUITE_P(
    Places, PlaceTest,
    ::testing::Values(PlaceCase{"Missing", Place::kMissing, false, ENOENT, 0},
                      PlaceCase{"Regular", Place::kRegular, true, 0, 0},
                      // Read-only even for root, who could open it for writing.
                      PlaceCase{"ReadOnly", Place::kReadOnly, true, 0, EACCES},
                      PlaceCase{"Directory", Place::kDirectory, false, EACCES, EACCES},
                      PlaceCase{"NamedPipe", Place::kNamedPipe, false, EACCES, EACCES},
                      PlaceCase{"BelowAFile", Place::kBelowAFile, false, ENOTDIR, ENOTDIR},
                      PlaceCase{"NoFolder", Place::kNoFolder, false, ENOENT, ENOENT}),
    CaseName{});

TEST_F(FilesTest, ReadGivesTheStartOfTheFileAsFarAsItGoes) {
  std::array<std::uint8_t, kSize> bytes{};
  WriteFileBytes("SHORT", {1, 2, 3, 4, 5, 6});
  const files::Reading shorter = files::Read("SHORT", bytes);
  EXPECT_TRUE(shorter.opened);
  EXPECT_EQ(shorter.error, 0);
  EXPECT_EQ(shorter.size, 6u);
  // Only the six bytes that were read are compared; reading.size tells the caller how far the
  // buffer is valid.
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), (Bytes{1, 2, 3, 4, 5, 6}));
  WriteFileBytes("LONG", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  EXPECT_EQ(files::Read("LONG", bytes).size, kSize);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), kOldContents);
}

// The merge sees the file on disk, and the old file stays in place until the new one is done.
TEST_F(FilesTest, TheSaveMergesWithTheFileOnDiskAndPutsTheResultInItsPlace) {
  // Ten bytes, two more than kSize: the merge is to see the first eight, and the finished file is
  // to be eight bytes long with no old tail.
  WriteFileBytes("FILE", {1, 2, 3, 4, 5, 6, 7, 8, 0, 0});
  Bytes seen;
  Bytes in_place_meanwhile;
  EXPECT_EQ(files::Save("FILE", kSize,
                        [&](std::span<const std::uint8_t> on_disk) {
                          seen.assign(on_disk.begin(), on_disk.end());
                          // Read by name from within the merge, so a save that truncated or wrote
                          // the old file too early would show here.
                          in_place_meanwhile = ReadFileBytes("FILE").value_or(Bytes{});
                          return kNewContents;
                        })
                .error,
            0);
  EXPECT_EQ(seen, kOldContents);
  EXPECT_EQ(in_place_meanwhile, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 0, 0}));
  EXPECT_EQ(ReadFileBytes("FILE"), kNewContents);
  EXPECT_EQ(FolderNames(), std::set<std::string>{"FILE"});
}

TEST_F(FilesTest, AMergeThatThrowsLeavesTheOldFileAndLetsTheLockGo) {
  WriteFileBytes("FILE", kOldContents);
  EXPECT_THROW(
      files::Save("FILE", kSize,
                  [](std::span<const std::uint8_t>) -> Bytes { throw process::ExitRequest{1}; }),
      process::ExitRequest);
  EXPECT_EQ(ReadFileBytes("FILE"), kOldContents);
  EXPECT_EQ(FolderNames(), std::set<std::string>{"FILE"});
  // A flock belongs to the open file, not to the process, so a fresh open in this same process
  // would still collide with a lock left behind. LOCK_NB turns that into an error instead of a
  // hang.
  const int other = ::open("FILE", O_RDWR | O_CLOEXEC);
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);
}

TEST_F(FilesTest, ACrashUnderTheLockLeavesTheOldFileAndTheNextSaveGoesAhead) {
  WriteFileBytes("FILE", kOldContents);
  // _Exit runs no destructors, so nothing in the save can tidy up; the system drops the lock when
  // the process ends. Code 9 proves that the merge was reached, as a save that returned would end
  // the child with 0.
  const ChildEnd end = RunInChild([] {
    files::Save("FILE", kSize, [](std::span<const std::uint8_t>) -> Bytes {
      std::_Exit(9);  // the power goes
    });
    return 0;
  });
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.code, 9);
  EXPECT_EQ(ReadFileBytes("FILE"), kOldContents);
  EXPECT_EQ(files::Save("FILE", kSize, NewContents()).error, 0);
  EXPECT_EQ(ReadFileBytes("FILE"), kNewContents);
  EXPECT_EQ(FolderNames(), std::set<std::string>{"FILE"});
}

TEST_F(FilesTest, OnlyNewFilesOfCrashedSavesAreRemoved) {
  WriteFileBytes("FILE", kOldContents);
  // Near misses of a crashed save's file name: no middle part, a cut ending, capitals, seven or
  // nine characters instead of eight, another file's name, and a longer name that ends in this
  // one.
  const std::set<std::string> others = {"FILE",
                                        "FILE.tmp",
                                        "FILE.abc12345.tm",
                                        "FILE.ABCD1234.tmp",
                                        "FILE.abc1234.tmp",
                                        "FILE.abc123456.tmp",
                                        "OTHER.abcd1234.tmp",
                                        "xFILE.abcd1234.tmp"};
  for (const std::string& name : others) WriteFileBytes(name, {1});
  WriteFileBytes("FILE.abcd1234.tmp", {2});
  EXPECT_EQ(files::Save("FILE", kSize, NewContents()).error, 0);
  // FILE is in the set as well, so equality means that only FILE.abcd1234.tmp went and that the
  // save left no new file of its own.
  EXPECT_EQ(FolderNames(), others);
}

TEST_F(FilesTest, ANewFileGetsTheOldOnesPermissions) {
  WriteFileBytes("FILE", kOldContents);
  // 0600 is narrower than the 0644 that a usual umask gives a new file, so the mode must have been
  // carried over.
  ASSERT_EQ(::chmod("FILE", 0600), 0);
  EXPECT_EQ(files::Save("FILE", kSize, NewContents()).error, 0);
  struct stat status {};
  ASSERT_EQ(::stat("FILE", &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// Another save holds the lock, and puts its new file in place before it lets go.
TEST_F(FilesTest, ASaveWaitingForTheLockReadsAndReplacesTheFileThatIsInPlaceWhenItGetsIt) {
  WriteFileBytes("FILE", kOldContents);
  const int held = ::open("FILE", O_RDWR | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  int waiting[2];
  ASSERT_EQ(::pipe(waiting), 0);
  // The child closes its own copy of held first: the lock lasts until the last descriptor of that
  // open file is closed, so the parent's close alone would not release it.
  Child saving([&] {
    ::close(held);
    ::close(waiting[0]);
    // It says when it finds the lock held, and waits for as long as it is held.
    files::SetLockWait([&, told = false](auto) mutable {
      // One byte is enough for the parent; told stays false if the write fails, so the next round
      // tries again.
      if (!told) told = ::write(waiting[1], "w", 1) == 1;
      std::this_thread::sleep_for(1ms);
      return true;
    });
    Bytes seen;
    const int error = files::Save("FILE", kSize, [&](std::span<const std::uint8_t> on_disk) {
                        seen.assign(on_disk.begin(), on_disk.end());
                        return kNewContents;
                      }).error;
    if (error != 0) return 1;
    // 1 means that the save failed, 2 that its merge saw something other than the eight sevens
    // renamed into place.
    return seen == Bytes(8, 7) ? 0 : 2;
  });
  ::close(waiting[1]);
  char said = 0;
  // Blocks until the child reports the held lock. The parent has closed its own write end, so a
  // child that ends without reporting gives end of file, a read of 0, and not a hang.
  ASSERT_EQ(::read(waiting[0], &said, 1), 1) << "the save ended without waiting";
  ::close(waiting[0]);
  WriteFileBytes("OTHER", Bytes(8, 7));
  // The name now leads to a new file while the child waits on the old one. A save that went on
  // with the file it had first opened would merge the old contents and lose the sevens.
  ASSERT_EQ(::rename("OTHER", "FILE"), 0);
  ::close(held);
  const ChildEnd end = saving.WaitAtMost(20s);
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.code, 0);
  EXPECT_EQ(ReadFileBytes("FILE"), kNewContents);
}

// There was no file at the lock; another save makes one while this one merges.
TEST_F(FilesTest, AFileMadeByAnotherSaveMeanwhileIsMergedWithNotOverwritten) {
  std::vector<Bytes> seen;
  EXPECT_EQ(files::Save("FILE", kSize,
                        [&](std::span<const std::uint8_t> on_disk) {
                          seen.emplace_back(on_disk.begin(), on_disk.end());
                          // Only in the first call, so the file appears after the save found none
                          // and before it puts its own in place.
                          if (seen.size() == 1) WriteFileBytes("FILE", kOldContents);
                          return kNewContents;
                        })
                .error,
            0);
  // The merge runs twice: first with an empty span as there is no file, then with the bytes that
  // the other save wrote. Merge callbacks must therefore bear being called again.
  EXPECT_EQ(seen, (std::vector<Bytes>{{}, kOldContents}));
  EXPECT_EQ(ReadFileBytes("FILE"), kNewContents);
  EXPECT_EQ(FolderNames(), std::set<std::string>{"FILE"});
}

TEST_F(FilesTest, TheLockIsReleasedWhenTheSaveReturns) {
  WriteFileBytes("FILE", kOldContents);
  ASSERT_EQ(files::Save("FILE", kSize, NewContents()).error, 0);
  const int other = ::open("FILE", O_RDWR | O_CLOEXEC);
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);
}
}  // namespace
