// The game run by a player who is not the owner of the folder and the file. Tests running as root
// (as CI does) are no such player: permissions do not apply to root, so the game's child process
// takes the user and group "nobody" (65534). A runner that is not root is such a player already
// for a folder that it makes read-only itself.
#pragma once

#include <grp.h>
#include <unistd.h>

inline constexpr unsigned kNobody = 65534;

inline bool RunnerIsRoot() {
  return ::geteuid() == 0;
}

// In the child, before the game runs: false when the change of user failed.
inline bool BecomeAnotherPlayer() {
  if (!RunnerIsRoot()) return true;
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}
