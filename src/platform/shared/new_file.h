// The new file that a save writes beside the old one and puts in its place in one step, so that
// a failed or interrupted save never leaves a damaged file behind. Its name is the old file's, a
// dot, eight random letters and digits and ".tmp": a name no other file has.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <span>
#include <string>

namespace files {

struct Replacement {
  bool made = false;  // whether a new file could be made beside the target at all
  int error = 0;
};

// `bytes` in a new file beside `target`, flushed to the disk and put at `target`: over the old
// file, whose permissions and group it takes (`old`), or, where there was none (null), only while
// the name is still free. EEXIST when another save made a file there meanwhile. Once the new
// file is in place the save is done; otherwise the new file is gone again.
Replacement ReplaceWithNewFile(const std::string& target, const struct stat* old,
                               std::span<const std::uint8_t> bytes);

// New files of saves that were killed before they were done. A save makes its new file only
// while it holds the lock or the lock file (or, for a first file, starts again when its new file
// is gone), so under either every such file is a leftover; without them none is swept.
void RemoveLeftNewFiles(const std::string& target);

}  // namespace files
