#include "record/record_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <variant>

#include "case_name.h"
#include "scratch_directory.h"

namespace {

constexpr std::uintmax_t kMostRecordBytes = std::uintmax_t{64} << 20;

// A file of that many zero bytes that takes no room on the disk.
std::string SparseFile(std::uintmax_t size) {
  const std::string name = "sparse.rec";
  std::ofstream{name};
  std::filesystem::resize_file(name, size);
  return name;
}

struct Unreadable {
  const char* name;
  std::function<std::string()> make;  // the file to read, made in a scratch folder
  std::string reason;
};

using test_cases::PrintTo;

class UnreadableRecordFileTest : public ::testing::TestWithParam<Unreadable> {
 protected:
  ScratchDirectory directory_;
};

TEST_P(UnreadableRecordFileTest, IsRefusedWithItsNameAndWhy) {
  const std::string file = GetParam().make();
  const auto read = record::ReadRecordFile(file);
  const auto* error = std::get_if<std::string>(&read);
  ASSERT_NE(error, nullptr) << "read as a record";
  EXPECT_EQ(*error, file + ": " + GetParam().reason);
}

const std::string kTooLarge = "the file is larger than any record (more than 64 MiB)";
const std::string kNotARegularFile = "the file cannot be read: it is not a regular file";

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableRecordFileTest,
    ::testing::Values(
        Unreadable{"AFolder",
                   [] {
                     std::filesystem::create_directory("folder.rec");
                     return std::string("folder.rec");
                   },
                   "the file cannot be read: Is a directory"},
        // At the limit the file is still read through, and refused for what it holds.
        Unreadable{"AFileAsLargeAsARecordMayBe", [] { return SparseFile(kMostRecordBytes); },
                   "line 1: a character that has no place in a record"},
        Unreadable{"AFileOneByteLarger", [] { return SparseFile(kMostRecordBytes + 1); },
                   kTooLarge},
        // Not even opened: a record from anyone may not hold its reader up or fill its memory.
        Unreadable{"ADeviceThatNeverEnds", [] { return std::string("/dev/zero"); },
                   kNotARegularFile},
        Unreadable{"ANamedPipeNobodyWritesTo",
                   [] {
                     if (::mkfifo("pipe.rec", 0600) != 0) ADD_FAILURE() << "no named pipe";
                     return std::string("pipe.rec");
                   },
                   kNotARegularFile},
        Unreadable{"NoFile", [] { return std::string("missing.rec"); },
                   "the file cannot be read: No such file or directory"}),
    CaseName{});

}  // namespace
