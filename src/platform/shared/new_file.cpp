#include "platform/shared/new_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>

#include "platform/shared/link_rule.h"
#include "platform/shared/open_file.h"

namespace files {
namespace {

constexpr std::string_view kCharacters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kSuffixLength = 8;
constexpr std::string_view kNewFileEnd = ".tmp";
// Names tried for the new file before giving up: each is new, so only a folder that someone
// fills with exactly those names could use them up.
constexpr int kNameTries = 100;

// Empty when the system gives no random bytes (errno says why). getentropy, not getrandom: the
// browser's C library has only the former.
std::string NewName(const std::string& target) {
  std::array<std::uint8_t, kSuffixLength> random{};
  if (::getentropy(random.data(), random.size()) != 0) return {};
  std::string name = target + ".";
  for (const std::uint8_t byte : random) name += kCharacters[byte % kCharacters.size()];
  return name + std::string(kNewFileEnd);
}

bool IsNewFileOf(std::string_view entry, std::string_view target_name) {
  if (entry.size() != target_name.size() + 1 + kSuffixLength + kNewFileEnd.size()) return false;
  if (!entry.starts_with(target_name) || entry[target_name.size()] != '.') return false;
  if (!entry.ends_with(kNewFileEnd)) return false;
  const std::string_view suffix = entry.substr(target_name.size() + 1, kSuffixLength);
  return suffix.find_first_not_of(kCharacters) == std::string_view::npos;
}

struct Created {
  OpenFile file{};
  std::string name{};
  int error = 0;
};

// Under a name that did not exist before: created exclusively, so no file or link already in the
// folder is followed, opened or overwritten, and never waiting on what it finds.
Created Create(const std::string& target, const struct stat* old) {
  for (int tries = 0; tries < kNameTries; ++tries) {
    std::string name = NewName(target);
    if (name.empty()) return {.error = errno};
    OpenFile file(
        ::open(name.c_str(),
               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    if (!file.is_open() && errno == EEXIST) continue;
    if (!file.is_open()) return {.error = errno};
    if (old == nullptr) return {std::move(file), std::move(name)};
    // A group the saver is not a member of stays the saver's own.
    [[maybe_unused]] const int kept_own_group =
        ::fchown(file.fd(), static_cast<uid_t>(-1), old->st_gid);
    if (::fchmod(file.fd(), old->st_mode & 0777) == 0) return {std::move(file), std::move(name)};
    const int error = errno;
    ::unlink(name.c_str());
    return {.error = error};
  }
  // A folder filled with exactly those names: no new file can be made there.
  return {.error = EACCES};
}

// Written whole and closed, before it is put in place.
int Fill(OpenFile file, std::span<const std::uint8_t> bytes) {
  return WriteWhole(file.fd(), bytes).error;
}

int Rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// A hard link fails where a file already is. A file system without hard links gets the plain
// rename (the browser's answers EMLINK for every link, the new file's one link being all it
// allows).
int PublishWhereNoneIs(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return 0;
  }
  // ENOENT: a save that found the file in place took the new file for a leftover.
  if (errno == EEXIST || errno == ENOENT) return EEXIST;
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK) return errno;
  return Rename(from, to);
}

// Makes a rename durable, as far as the folder lets it.
void SyncFolder(const std::string& folder) {
  const OpenFile file(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (file.is_open()) ::fsync(file.fd());
}

}  // namespace

Replacement ReplaceWithNewFile(const std::string& target, const struct stat* old,
                               std::span<const std::uint8_t> bytes) {
  Created created = Create(target, old);
  if (created.error != 0) return {.error = created.error};
  int error = Fill(std::move(created.file), bytes);
  if (error == 0) {
    error =
        old != nullptr ? Rename(created.name, target) : PublishWhereNoneIs(created.name, target);
  }
  if (error != 0) {
    ::unlink(created.name.c_str());
    return {.made = true, .error = error};
  }
  // A folder that cannot be synced (one the player may write and enter but not read) leaves the
  // rename to the system's own time.
  SyncFolder(FolderOf(target));
  return {.made = true};
}

void RemoveLeftNewFiles(const std::string& target) {
  const auto slash = target.find_last_of('/');
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  DIR* folder = ::opendir(FolderOf(target).c_str());
  if (folder == nullptr) return;
  while (const dirent* entry = ::readdir(folder)) {
    if (IsNewFileOf(entry->d_name, name)) ::unlinkat(::dirfd(folder), entry->d_name, 0);
  }
  ::closedir(folder);
}

}  // namespace files
