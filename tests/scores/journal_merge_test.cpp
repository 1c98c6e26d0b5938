// A journal left behind by a run that went away before its save was done (a browser tab that
// crashed) is taken into the stored table by whoever saves or starts next: each entry by the rule
// of name entry, into the file as it is now, or into the built-in table where the load would not
// take the file.
#include <gtest/gtest.h>

#include <vector>

#include "case_name.h"
#include "high_score_file_model.h"
#include "scores/high_scores.h"

namespace {

using test_cases::PrintTo;

const Table kOldTable = {
    {"Old 1000..", 1000}, {"Old 900...", 900}, {"Old 800...", 800}, {"Old 700...", 700},
    {"Old 600...", 600},  {"Old 500...", 500}, {"Old 400...", 400}, {"Old 300...", 300},
    {"Old 200...", 200},  {"Old 100...", 100},
};

struct JournalCase {
  const char* name;
  Bytes on_disk;
  Bytes journal;
  Table merged;
};

class JournalMergeTest : public ::testing::TestWithParam<JournalCase> {};

TEST_P(JournalMergeTest, EachEntryGoesInByTheRuleOfNameEntry) {
  const std::vector<std::uint8_t> merged = TableWithJournal(GetParam().on_disk, GetParam().journal);
  EXPECT_EQ(Decode(merged), GetParam().merged);
  EXPECT_EQ(merged.size(), kFileSize);
}

Bytes Cut(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, JournalMergeTest,
    ::testing::Values(
        // Equal scores: the later one goes below; the tenth row leaves.
        JournalCase{"InOrderBelowEqualScores", Encode(kOldTable),
                    Encode({{"Ada.......", 850}, {"Bo........", 850}}),
                    WithRows(kOldTable, {{3, "Ada.......", 850}, {4, "Bo........", 850}})},
        JournalCase{"ANameThatNoLongerEarnsAPlaceIsLeftOut", Encode(kOldTable),
                    Encode({{"Low.......", 100}, {"Ada.......", 150}}),
                    WithRows(kOldTable, {{10, "Ada.......", 150}})},
        JournalCase{"NoFileGivesTheBuiltInTable",
                    {},
                    Encode({{"Ada.......", 40000}}),
                    WithRows(BuiltInTable(), {{4, "Ada.......", 40000}})},
        JournalCase{"AFileTooShortGivesTheBuiltInTable", Cut(Encode(kOldTable), kFileSize - 1),
                    Encode({{"Ada.......", 40000}}),
                    WithRows(BuiltInTable(), {{4, "Ada.......", 40000}})},
        // A journal cut short (never written so by the page, but read from storage all the same).
        JournalCase{"APartOfARecordAtTheEndIsLeftOut", Encode(kOldTable),
                    Cut(Encode({{"Ada.......", 850}, {"Bo........", 950}}), 2 * kRecordSize - 1),
                    WithRows(kOldTable, {{3, "Ada.......", 850}})},
        JournalCase{"AnEmptyJournalLeavesTheFile", Encode(kOldTable), {}, kOldTable}),
    CaseName{});

}  // namespace
