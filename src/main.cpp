/*
 * Turns the command line into one action: command_line::Answer parses it into a variant, and
 * std::visit picks the Carry overload for the alternative it holds. What that overload returns
 * becomes the exit code.
 */
#include <cstddef>
#include <iostream>
#include <span>
#include <string>
#include <variant>

#include "command_line.h"
#include "game/program.h"
#include "platform/desktop/system/helper_program.h"
#include "platform/run.h"
#include "record/commands.h"
#include "world/table_run.h"

namespace {

struct Carry {
  // A plain number is already the exit code, so nothing is run.
  int operator()(int exit_code) const { return exit_code; }
  int operator()(const command_line::Play& play) const {
    // The table is tested first: with a record file given too, PlayForTable still takes the whole
    // request.
    if (!play.table.empty()) return world::PlayForTable(play, std::cout);
    if (play.record_file.empty()) return platform::Run(RunQuintar);
    return record::RunRecorded(play.record_file);
  }
  int operator()(const command_line::Replay& replay) const {
    return record::RunReplay(replay.file, replay.game);
  }
  int operator()(const command_line::Verify& verify) const {
    const std::string arguments[] = {verify.file};
    return helper_program::Replace("quintar-verify", arguments);
  }
  int operator()(const command_line::Send& send) const {
    return world::SendRecordFile(send, std::cout, std::cerr);
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  const std::span<const char* const> command(argv, static_cast<std::size_t>(argc));
  // argc may be 0, and subspan(1) of an empty span is undefined.
  const auto arguments = command.empty() ? command : command.subspan(1);
  return std::visit(Carry{}, command_line::Answer(arguments, std::cout, std::cerr));
}
