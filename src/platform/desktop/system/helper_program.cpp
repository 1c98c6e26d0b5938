/*
 * Replace tries execv on each candidate path in turn, beside the running binary first; execv
 * returns only on failure, so the message is reached when none could be started.
 */
#include "platform/desktop/system/helper_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "exit_code.h"

namespace helper_program {
namespace {

// Where the helper is, from the folder of the running binary.
std::vector<std::filesystem::path> Candidates(const std::string& name) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const std::filesystem::path folder = self.parent_path();
  return {folder / name, folder / QUINTAR_HELPER_FROM_BINARY / name};
}

}  // namespace

int Replace(const std::string& name, std::span<const std::string> arguments) {
  std::vector<char*> argv;
  std::string program = name;
  argv.push_back(program.data());
  // All copies are made before their pointers are taken, as execv wants writable strings and a
  // growing vector would move them.
  std::vector<std::string> copies(arguments.begin(), arguments.end());
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // A more telling failure outlives a missing file: EACCES on the first path and ENOENT on the
  // second reports EACCES. With no candidates, ENOENT stands.
  int failure = ENOENT;
  for (const std::filesystem::path& candidate : Candidates(name)) {
    execv(candidate.c_str(), argv.data());
    if (errno != ENOENT) failure = errno;
  }
  std::fprintf(stderr, "quintar: the checker %s cannot be started: %s\n", name.c_str(),
               std::strerror(failure));
  return kExitRefused;
}

}  // namespace helper_program
