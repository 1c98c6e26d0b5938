/*
 * One map from name to bytes backs both namespaces, so what Put stores is what Read and Save find,
 * and Get copies out what Save left.
 */
#include "memory_files.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <span>

#include "platform/files.h"

namespace memory_files {

std::map<std::string, std::vector<std::uint8_t>>& Files() {
  static std::map<std::string, std::vector<std::uint8_t>> files;
  return files;
}

void Put(const std::string& name, std::vector<std::uint8_t> bytes) {
  Files()[name] = std::move(bytes);
}

std::optional<std::vector<std::uint8_t>> Get(const std::string& name) {
  const auto file = Files().find(name);
  if (file == Files().end()) return std::nullopt;
  return file->second;
}

}  // namespace memory_files

namespace files {

Reading Read(const std::string& name, std::span<std::uint8_t> bytes) {
  const auto file = memory_files::Files().find(name);
  if (file == memory_files::Files().end()) return {false, ENOENT, 0};
  // A short file still succeeds: a 150-byte buffer and a 40-byte file give a count of 40, the rest
  // of the buffer untouched.
  const std::size_t size = std::min(bytes.size(), file->second.size());
  std::copy_n(file->second.begin(), size, bytes.begin());
  return {true, 0, size};
}

// One process, no other save: the lock is always free.
SaveResult Save(const std::string& name, std::size_t size, const Merge& merge) {
  // A missing name becomes an empty file here, so merge gets an empty view.
  std::vector<std::uint8_t>& file = memory_files::Files()[name];
  const std::span<const std::uint8_t> on_disk(file.data(), std::min(size, file.size()));
  // The view points into the old bytes, which are replaced only once merge has returned.
  file = merge(on_disk);
  return {};
}

void SetLockWait(LockWait) {}

}  // namespace files
