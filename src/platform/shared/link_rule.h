// Where the name of a file leads through symbolic links: a save through a link saves the file it
// leads to, and the link stays. Only the links that the system itself would follow for the player
// in a folder that others may write are followed (its protected-links rule, here in every
// folder): a link of the player's own, or of the owner of the sticky folder it stands in. Anyone
// else's link could send the player's save onto a file of the player's that the player never
// chose.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

namespace files {

struct Destination {
  std::string path{};
  std::optional<struct stat> status{};  // of the file there; none while there is no file yet
  int error = 0;
};

// The path that `name` finally leads to, links followed one by one (a relative one from its own
// folder), so that a new file can be made beside the file itself. The path may not exist yet (a
// link to a file still to be made). A link that may not be followed is EACCES.
Destination FinalTarget(const std::string& name);

// The folder that holds `path`.
std::string FolderOf(const std::string& path);

}  // namespace files
