/*
 * Resolves a name one link at a time: each round looks at the path without following it, and
 * either ends there or checks the link's owner and replaces the path with the link's text.
 */
#include "platform/shared/link_rule.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>

namespace files {
namespace {

// Symbolic links followed to the file at most, as the system itself does.
constexpr int kMaxLinks = 40;

bool MayFollow(const std::string& path, const struct stat& link) {
  if (link.st_uid == ::geteuid()) return true;
  struct stat folder {};
  return ::stat(FolderOf(path).c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0 &&
         link.st_uid == folder.st_uid;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

Destination FinalTarget(const std::string& name) {
  std::string path = name;
  // Forty links may be followed and the last round still looks at what the fortieth led to; a link
  // there too ends in ELOOP.
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat status {};
    const bool exists = ::lstat(path.c_str(), &status) == 0;
    if (!exists && errno != ENOENT) return {.error = errno};
    if (!exists) return {.path = path};
    if (!S_ISLNK(status.st_mode)) return {.path = path, .status = status};
    if (!MayFollow(path, status)) return {.error = EACCES};
    std::string link(static_cast<std::size_t>(PATH_MAX), '\0');
    const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
    if (length < 0) return {.error = errno};
    link.resize(static_cast<std::size_t>(length));
    // A link at /a/b reading c/d leads to /a/c/d; one at plain b leads to ./c/d.
    path = link.starts_with('/') ? link : FolderOf(path) + "/" + link;
  }
  return {.error = ELOOP};
}

}  // namespace files
