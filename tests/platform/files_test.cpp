#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "child_process.h"
#include "fixture.h"
#include "platform/process.h"
#include "scratch_directory.h"

namespace {

constexpr std::size_t kRecord = 4;
const Bytes kOldContents = {1, 2, 3, 4, 5, 6, 7, 8};

class FilesTest : public FreshGame {
 protected:
  void TearDown() override { files::Close(file_); }

  files::File file_;
  ScratchDirectory directory_;
};

// What stands at the file's name before it is opened.
enum class Place { kMissing, kRegular, kReadOnly, kDirectory, kNamedPipe, kBelowAFile, kNoFolder };

struct OpenCase {
  const char* title;
  Place place;
  int reading;  // the result of OpenForReading
  int writing;  // the result of OpenForWriting
};

void PrintTo(const OpenCase& test, std::ostream* out) {
  *out << test.title;
}

std::string Prepare(Place place) {
  switch (place) {
    case Place::kMissing:
      return "MISSING";
    case Place::kRegular:
      WriteFileBytes("FILE", kOldContents);
      return "FILE";
    case Place::kReadOnly:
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

class OpenTest : public FilesTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenTest, ReportsTheClassicErrorNumber) {
  const std::string name = Prepare(GetParam().place);
  const std::set<std::string> before = FolderNames();
  files::Assign(file_, name);
  EXPECT_EQ(files::OpenForReading(file_), GetParam().reading);
  EXPECT_EQ(files::OpenForWriting(file_), GetParam().writing);
  files::Close(file_);
  EXPECT_EQ(FolderNames(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Places, OpenTest,
    ::testing::Values(OpenCase{"Missing", Place::kMissing, 2, 0},
                      OpenCase{"Regular", Place::kRegular, 0, 0},
                      // Read-only even for root, who could open it for writing.
                      OpenCase{"ReadOnly", Place::kReadOnly, 0, 5},
                      OpenCase{"Directory", Place::kDirectory, 5, 5},
                      OpenCase{"NamedPipe", Place::kNamedPipe, 5, 5},
                      OpenCase{"BelowAFile", Place::kBelowAFile, 3, 3},
                      OpenCase{"NoFolder", Place::kNoFolder, 2, 2}),
    [](const auto& test) { return std::string(test.param.title); });

void WriteTwoRecords(files::File& file) {
  const std::array<std::uint8_t, kRecord> first{9, 9, 9, 9};
  const std::array<std::uint8_t, kRecord> second{8, 8, 8, 8};
  files::WriteRecord(file, first);
  files::WriteRecord(file, second);
}

TEST_F(FilesTest, TheOldFileStaysUntilTheCommit) {
  WriteFileBytes("FILE", kOldContents);
  files::Assign(file_, "FILE");
  ASSERT_EQ(files::OpenForWriting(file_), 0);
  WriteTwoRecords(file_);
  EXPECT_EQ(ReadFileBytes("FILE"), kOldContents);
  EXPECT_EQ(files::Commit(file_), 0);
  EXPECT_EQ(ReadFileBytes("FILE"), (Bytes{9, 9, 9, 9, 8, 8, 8, 8}));
  EXPECT_EQ(FolderNames(), std::set<std::string>{"FILE"});
}

TEST_F(FilesTest, ClosingWithoutCommitGivesUpTheNewFile) {
  WriteFileBytes("FILE", kOldContents);
  files::Assign(file_, "FILE");
  ASSERT_EQ(files::OpenForWriting(file_), 0);
  WriteTwoRecords(file_);
  files::Close(file_);
  EXPECT_EQ(ReadFileBytes("FILE"), kOldContents);
  EXPECT_EQ(FolderNames(), std::set<std::string>{"FILE"});
}

TEST_F(FilesTest, ACrashBetweenTheWritesAndTheRenameLeavesTheOldFile) {
  WriteFileBytes("FILE", kOldContents);
  const ChildEnd end = RunInChild([] {
    files::File file;
    files::Assign(file, "FILE");
    if (files::OpenForWriting(file) != 0) return 1;
    WriteTwoRecords(file);
    std::_Exit(9);  // the power goes before the commit
    return 0;
  });
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.code, 9);
  EXPECT_EQ(ReadFileBytes("FILE"), kOldContents);

  EXPECT_EQ(FolderNames().size(), 2u) << "the crashed save's new file";

  // The next save removes it.
  files::Assign(file_, "FILE");
  ASSERT_EQ(files::OpenForWriting(file_), 0);
  WriteTwoRecords(file_);
  EXPECT_EQ(files::Commit(file_), 0);
  EXPECT_EQ(ReadFileBytes("FILE"), (Bytes{9, 9, 9, 9, 8, 8, 8, 8}));
  EXPECT_EQ(FolderNames(), std::set<std::string>{"FILE"});
}

TEST_F(FilesTest, OnlyNewFilesOfCrashedSavesAreRemoved) {
  WriteFileBytes("FILE", kOldContents);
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
  files::Assign(file_, "FILE");
  ASSERT_EQ(files::OpenForWriting(file_), 0);
  WriteTwoRecords(file_);
  EXPECT_EQ(files::Commit(file_), 0);
  EXPECT_EQ(FolderNames(), others);
}

TEST_F(FilesTest, RecordsAreReadInOrderAndAShortOneStopsWith100) {
  WriteFileBytes("FILE", {1, 2, 3, 4, 5, 6});
  files::Assign(file_, "FILE");
  ASSERT_EQ(files::OpenForReading(file_), 0);
  std::array<std::uint8_t, kRecord> record{};
  files::ReadRecord(file_, record);
  EXPECT_EQ(record, (std::array<std::uint8_t, kRecord>{1, 2, 3, 4}));
  try {
    files::ReadRecord(file_, record);
    ADD_FAILURE() << "a short record was read";
  } catch (const process::ExitRequest& exit) {
    EXPECT_EQ(exit.code, 100);
  }
  EXPECT_NE(headless::ConsoleText().find("Runtime error 100 at "), std::string::npos);
}

TEST_F(FilesTest, ReadingAFileOpenForWritingStops) {
  files::Assign(file_, "FILE");
  ASSERT_EQ(files::OpenForWriting(file_), 0);
  std::array<std::uint8_t, kRecord> record{};
  try {
    files::ReadRecord(file_, record);
    ADD_FAILURE() << "read from a file open for writing";
  } catch (const process::ExitRequest& exit) {
    EXPECT_EQ(exit.code, 104);
  }
}

TEST_F(FilesTest, ANewFileGetsTheOldOnesPermissions) {
  WriteFileBytes("FILE", kOldContents);
  ASSERT_EQ(::chmod("FILE", 0600), 0);
  files::Assign(file_, "FILE");
  ASSERT_EQ(files::OpenForWriting(file_), 0);
  EXPECT_EQ(files::Commit(file_), 0);
  struct stat status {};
  ASSERT_EQ(::stat("FILE", &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// Another save holds the lock, and puts its new file in place before it lets go.
TEST_F(FilesTest, ASaveWaitingForTheLockReadsAndReplacesTheFileThatIsInPlaceWhenItGetsIt) {
  WriteFileBytes("FILE", kOldContents);
  const int held = ::open("FILE", O_RDWR | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  Child waiting([held] {
    ::close(held);
    files::File file;
    files::Assign(file, "FILE");
    if (files::OpenForWriting(file) != 0) return 1;
    std::array<std::uint8_t, 8> now{};
    if (files::ReadCurrentContents(file, now) != 8 ||
        now != std::array<std::uint8_t, 8>{7, 7, 7, 7, 7, 7, 7, 7}) {
      return 2;
    }
    WriteTwoRecords(file);
    return files::Commit(file) == 0 ? 0 : 3;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  WriteFileBytes("OTHER", {7, 7, 7, 7, 7, 7, 7, 7});
  ASSERT_EQ(::rename("OTHER", "FILE"), 0);
  ::close(held);
  const ChildEnd end = waiting.WaitAtMost(std::chrono::seconds(20));
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.code, 0);
  EXPECT_EQ(ReadFileBytes("FILE"), (Bytes{9, 9, 9, 9, 8, 8, 8, 8}));
}

TEST_F(FilesTest, AFileMadeByAnotherSaveWhileTheFirstOneWroteIsNotOverwritten) {
  files::Assign(file_, "FILE");
  ASSERT_EQ(files::OpenForWriting(file_), 0);
  std::array<std::uint8_t, 8> now{};
  EXPECT_EQ(files::ReadCurrentContents(file_, now), 0u);
  WriteTwoRecords(file_);
  WriteFileBytes("FILE", kOldContents);
  EXPECT_EQ(files::Commit(file_), files::kAnotherSaveFirst);
  EXPECT_EQ(ReadFileBytes("FILE"), kOldContents);
  EXPECT_EQ(FolderNames(), std::set<std::string>{"FILE"});
  // The save starts again, and now finds the file.
  ASSERT_EQ(files::OpenForWriting(file_), 0);
  EXPECT_EQ(files::ReadCurrentContents(file_, now), 8u);
  WriteTwoRecords(file_);
  EXPECT_EQ(files::Commit(file_), 0);
  EXPECT_EQ(ReadFileBytes("FILE"), (Bytes{9, 9, 9, 9, 8, 8, 8, 8}));
}

TEST_F(FilesTest, TheLockIsReleasedByTheCommitAndTheFileStaysOpen) {
  WriteFileBytes("FILE", kOldContents);
  files::Assign(file_, "FILE");
  ASSERT_EQ(files::OpenForWriting(file_), 0);
  WriteTwoRecords(file_);
  ASSERT_EQ(files::Commit(file_), 0);
  EXPECT_GE(file_.fd, 0);
  const int other = ::open("FILE", O_RDWR | O_CLOEXEC);
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);
}

TEST(ErrorNumberTest, MapsSystemErrorsToClassicNumbers) {
  const std::array<std::pair<int, int>, 14> cases{{
      {0, 0},
      {ENOENT, 2},
      {ENOTDIR, 3},
      {ENAMETOOLONG, 3},
      {EMFILE, 4},
      {EACCES, 5},
      {EPERM, 5},
      {EISDIR, 5},
      {EBADF, 6},
      {ENOSPC, 101},
      {EFBIG, 101},
      {EROFS, 150},
      {ENXIO, 152},
      {EIO, 162},
  }};
  for (const auto& [errno_value, number] : cases) {
    EXPECT_EQ(files::ErrorNumber(errno_value), number) << "errno " << errno_value;
  }
}

}  // namespace
