#include "command_line.h"

#include <algorithm>
#include <string>

namespace command_line {
namespace {

constexpr std::string_view kHelp = "--help";
constexpr std::string_view kVersion = "--version";

// The first line of the help, and the hint after a refused argument.
constexpr std::string_view kSynopsis = "Usage: quintar [--help | --version]\n";

constexpr std::string_view kAbout =
    "\n"
    "QUINTAR is a falling-block game for one player, with pentominoes: nine kinds\n"
    "of five-cell pieces fall into a well 11 cells wide and 23 cells high. Shift\n"
    "and turn each piece as it falls. A row that fills up wipes itself and every\n"
    "cell above it, and every clearing speeds the game up. The game starts in this\n"
    "terminal, plays in a 640 x 480 window and ends with a summary of the best\n"
    "results back here.\n"
    "\n"
    "Keys, in the window or in this terminal:\n"
    "  Left arrow or 7        shift left\n"
    "  Right arrow or 9       shift right\n"
    "  Up arrow or 8          turn a quarter\n"
    "  Down arrow or Space    drop\n"
    "  ESC                    end the game\n"
    "  Alt+Enter              full screen on and off (in the window)\n"
    "\n"
    "The ten best results are kept in the file QUINTAR.HIS in the current directory.\n"
    "Started from the desktop's menu, the game keeps it in\n"
    "${XDG_DATA_HOME:-~/.local/share}/quintar instead (made if missing).\n"
    "\n"
    "Options:\n"
    "  --help                 show this help and leave\n"
    "  --version              show the version and leave\n";

}  // namespace

std::string Usage() {
  return std::string(kSynopsis) + std::string(kAbout);
}

std::optional<int> Answer(std::span<const char* const> arguments, std::ostream& out,
                          std::ostream& err) {
  if (arguments.empty()) return std::nullopt;
  const auto unknown = std::find_if(arguments.begin(), arguments.end(), [](const char* argument) {
    return argument != kHelp && argument != kVersion;
  });
  if (unknown != arguments.end()) {
    err << "quintar: unknown argument '" << *unknown << "'\n" << kSynopsis;
    return kRefused;
  }
  if (arguments.front() == kHelp) {
    out << Usage();
  } else {
    out << "quintar " << QUINTAR_VERSION << "\n";
  }
  if (out.flush()) return 0;
  err << "quintar: the answer could not be written\n";
  return 1;
}

}  // namespace command_line
