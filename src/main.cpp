#include <cstddef>
#include <iostream>
#include <span>

#include "command_line.h"
#include "game/program.h"
#include "platform/run.h"

int main(int argc, char* argv[]) {
  const std::span<const char* const> command(argv, static_cast<std::size_t>(argc));
  const auto arguments = command.empty() ? command : command.subspan(1);
  if (const auto exit_code = command_line::Answer(arguments, std::cout, std::cerr)) {
    return *exit_code;
  }
  return platform::Run(RunQuintar);
}
