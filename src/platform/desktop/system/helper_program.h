// Another program of the game's, run in this process's place: one that sits beside this binary
// in the build, or in the game's library folder once installed.
#pragma once

#include <span>
#include <string>

namespace helper_program {

// Does not return when the program starts; otherwise says why on stderr and returns kExitRefused.
int Replace(const std::string& name, std::span<const std::string> arguments);

}  // namespace helper_program
