// Where a record may be kept: anywhere but in the high-score file, which a record written over it
// would replace with its text.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "case_name.h"
#include "file_bytes.h"
#include "record/commands.h"
#include "record/recorder.h"
#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;

// Filler that the last test compares byte for byte, to show that a refused record left the table
// as it was.
const Bytes kTable(150, 0x2A);

struct Place {
  const char* name;
  std::function<std::string()> make;  // the record's name, with what it needs made beside it
  // The answer expected: true when a record saved under that name would end up in the QUINTAR.HIS
  // of the current folder.
  bool high_scores;
};

using test_cases::PrintTo;

// A scratch folder holding a high-score file and a folder "sub".
class RecordPlaceTest : public ::testing::TestWithParam<Place> {
 protected:
  // Runs before a case's make, so a case may count on the file and the folder being there, and may
  // remove the file again.
  void SetUp() override {
    WriteFileBytes("QUINTAR.HIS", kTable);
    fs::create_directory("sub");
  }
  ScratchDirectory directory_;
};

TEST_P(RecordPlaceTest, IsTheHighScoreFileOnlyWhereTheNameLeadsToIt) {
  // The name is made within the call's argument, so its links and removals are on the disk before
  // the name is judged.
  EXPECT_EQ(record::LeadsToTheHighScores(GetParam().make()), GetParam().high_scores);
}

INSTANTIATE_TEST_SUITE_P(
    Names, RecordPlaceTest,
    ::testing::Values(
        Place{"TheSameName", [] { return std::string("QUINTAR.HIS"); }, true},
        Place{"ThroughTheCurrentFolder", [] { return std::string("./QUINTAR.HIS"); }, true},
        Place{"ThroughAnotherFolder", [] { return std::string("sub/../QUINTAR.HIS"); }, true},
        Place{"ByItsWholePath", [] { return (fs::current_path() / "QUINTAR.HIS").string(); }, true},
        Place{"ALinkToIt",
              [] {
                fs::create_symlink("QUINTAR.HIS", "link.rec");
                return std::string("link.rec");
              },
              true},
        Place{"AHardLinkOfIt",
              [] {
                // A hard link has no target to follow: both names are equal entries for one file,
                // so comparing resolved paths would miss it.
                fs::create_hard_link("QUINTAR.HIS", "hard.rec");
                return std::string("hard.rec");
              },
              true},
        Place{"ItsNameBeforeTheFileIsMade",
              [] {
                fs::remove("QUINTAR.HIS");
                return std::string("./QUINTAR.HIS");
              },
              true},
        // A link that leads nowhere yet: the record's save would make the high-score file.
        Place{"ALinkToItBeforeTheFileIsMade",
              [] {
                fs::remove("QUINTAR.HIS");
                // The link exists but its target does not, so a check that follows it finds no
                // file and has to look at the link's own text.
                fs::create_symlink("QUINTAR.HIS", "dangling.rec");
                return std::string("dangling.rec");
              },
              true},
        Place{"ALinkToALinkToItBeforeTheFileIsMade",
              [] {
                fs::remove("QUINTAR.HIS");
                // A link's relative target counts from the folder that holds the link:
                // ../QUINTAR.HIS in sub is the file beside sub. Taken from the current folder it
                // would lie one level too high.
                fs::create_symlink("../QUINTAR.HIS", "sub/first.rec");
                fs::create_symlink("sub/first.rec", "second.rec");
                return std::string("second.rec");
              },
              true},
        Place{"ALinkToAnotherFoldersHighScoreFileBeforeItIsMade",
              [] {
                // The target has the right file name in the wrong folder, so the last part of the
                // path must not decide alone.
                fs::create_symlink("sub/QUINTAR.HIS", "elsewhere.rec");
                return std::string("elsewhere.rec");
              },
              false},
        Place{"AnotherFoldersHighScoreFile", [] { return std::string("sub/QUINTAR.HIS"); }, false},
        Place{"ARecordBesideIt", [] { return std::string("run.rec"); }, false},
        Place{"ANameThatStartsTheSame", [] { return std::string("QUINTAR.HIS.rec"); }, false}),
    CaseName{});

// A plain TEST does not use the fixture above, whatever its suite name, so the folder and the
// table are made here.
TEST(RecordPlaceTest, ARecordInPlaceOfTheHighScoresIsRefusedBeforeTheRunAndTheTableIsKept) {
  const ScratchDirectory directory;
  WriteFileBytes("QUINTAR.HIS", kTable);
  testing::internal::CaptureStderr();
  EXPECT_EQ(record::RunRecorded("./QUINTAR.HIS"), 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "quintar: the record ./QUINTAR.HIS would take the place of the high scores in "
            "QUINTAR.HIS\n");
  EXPECT_EQ(ReadFileBytes("QUINTAR.HIS"), kTable);
}

}  // namespace
