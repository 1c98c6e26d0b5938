// Scratch files and folders of the table's tests, removed afterwards.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace table_test {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = "/tmp/quintar-table-XXXXXX";
    // mkdtemp writes the unique name over the X's in pattern, so the path is taken from it only
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
    path_ = pattern;
  }
  ~ScratchFolder() {
    // The error_code form reports a failed removal without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // Not copyable, since a copy's destructor would delete the folder while the first still uses it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class ScratchFile {
 public:
  explicit ScratchFile(const std::string& contents) {
    std::string pattern = "/tmp/quintar-record-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) throw std::runtime_error("no scratch file");
    ::close(fd);
    path_ = pattern;
    // The unnamed stream is closed at the end of this statement, so the whole contents are in the
    // file before the constructor returns. Binary mode keeps the bytes as given.
    std::ofstream(path_, std::ios::binary) << contents;
  }
  ~ScratchFile() { std::filesystem::remove(path_); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  std::string Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace table_test
