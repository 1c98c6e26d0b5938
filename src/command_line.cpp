/*
 * Turns the argument list into either an exit code or a description of the run to start; no file
 * is opened and no game begun here. Answer looks at the first argument to choose the form, then
 * hands play and send runs to their own parsers and deals with replay and verify itself. Refusals
 * go through one helper that writes the complaint and synopsis to the error stream and yields the
 * refusal code. Since that code is itself one of the outcome's alternatives, a parser can return a
 * refusal wherever it would return a run.
 */
#include "command_line.h"

#include <charconv>
#include <optional>
#include <string>

namespace command_line {
namespace {

constexpr std::string_view kHelp = "--help";
constexpr std::string_view kVersion = "--version";
constexpr std::string_view kRecord = "--record";
constexpr std::string_view kReplay = "--replay";
constexpr std::string_view kVerify = "--verify";
constexpr std::string_view kTable = "--table";
constexpr std::string_view kSend = "--send";

// The first line of the help, and the hint after a refused argument.
constexpr std::string_view kSynopsis =
    "Usage: quintar [--help | --version | --record FILE | --replay FILE [N] |\n"
    "                --verify FILE | --table URL [--record FILE] |\n"
    "                --send FILE URL [NAME]]\n";

// Begins with a newline so that a blank line parts it from the synopsis when Usage joins the two.
// Refusals print the synopsis without this text.
constexpr std::string_view kAbout =
    "\n"
    "QUINTAR is a falling-block game for one player, with pentominoes: nine kinds\n"
    "of five-cell pieces fall into a well 11 cells wide and 23 cells high. Shift\n"
    "and turn each piece as it falls. A row that fills up wipes itself and every\n"
    "cell above it, and every clearing speeds the game up. The game starts in this\n"
    "terminal, plays on a 640 x 480 screen in a window (at the largest whole\n"
    "scale that fits the desktop with the window's frame: 1280 x 960 on a large\n"
    "one) and ends with a summary of the best results back here.\n"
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
    "  --version              show the version and leave\n"
    "  --record FILE          play as usual and keep every game in the record FILE\n"
    "  --replay FILE [N]      watch game N (the first by default) of a record; ESC\n"
    "                         ends it, and no score is kept\n"
    "  --verify FILE          check every game of a record at once: exit 0 when all\n"
    "                         reach their recorded results, 1 when one does not, 2\n"
    "                         when the file cannot be read\n"
    "  --table URL            play for the world table at URL: each game is dealt\n"
    "                         from a seed the table hands out, and the games that\n"
    "                         entered a name are sent to it when the run is over\n"
    "  --send FILE URL [NAME] send every game of a record to the world table at URL,\n"
    "                         under NAME (your login name by default)\n";

// Matches whole arguments only, so "--replay=FILE" is no option. An option added to the constants
// must be listed here too, or Answer refuses it as unknown before reaching its branch.
bool IsOption(std::string_view argument) {
  return argument == kHelp || argument == kVersion || argument == kRecord || argument == kReplay ||
         argument == kVerify || argument == kTable || argument == kSend;
}

// The complaint is written as its parts come, then the synopsis.
template <typename... Parts>
int Refuse(std::ostream& err, const Parts&... parts) {
  err << "quintar: ";
  (err << ... << parts);
  err << "\n" << kSynopsis;
  return kExitRefused;
}

// Answers a run that ends here: 0 once the text is out, 1 when it could not be written, which
// keeps that failure apart from a refusal's 2.
int Reply(std::string_view answer, std::ostream& out, std::ostream& err) {
  out << answer;
  // Buffered text may fail only when it is pushed out, so the stream is tested after the flush,
  // not after the insertion.
  if (out.flush()) return 0;
  err << "quintar: the answer could not be written\n";
  return 1;
}

// Takes the text only if all of it is a decimal number from 1 up. "3x" stops short of the end,
// "-1" and "" do not parse, a number too large for size_t reports a range fault, and "0" is turned
// down because games count from 1.
std::optional<std::size_t> GameNumber(std::string_view text) {
  std::size_t number = 0;
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (fault != std::errc{} || end != text.data() + text.size() || number == 0) return std::nullopt;
  return number;
}

// A table is reached over HTTP, or HTTPS behind a proxy that ends TLS.
bool IsTableAddress(std::string_view text) {
  return (text.starts_with("http://") && text.size() > 7) ||
         (text.starts_with("https://") && text.size() > 8);
}

// "--record FILE" and "--table URL", each at most once, in either order.
Outcome AnswerPlay(std::span<const char* const> arguments, std::ostream& err) {
  Play play;
  for (std::size_t at = 0; at < arguments.size(); at += 2) {
    const std::string_view option = arguments[at];
    const bool record = option == kRecord;
    if (!record && option != kTable) return Refuse(err, "unexpected argument '", option, "'");
    std::string& value = record ? play.record_file : play.table;
    // A filled field doubles as the mark that the option was seen. This holds because empty values
    // are refused below and so are never stored.
    if (!value.empty()) return Refuse(err, "'", option, "' is given twice");
    // An empty name (an unset shell variable, say) names no file: a run would keep no record.
    if (at + 1 >= arguments.size() || *arguments[at + 1] == '\0') {
      return Refuse(err, option, record ? " needs a record file" : " needs the table's address");
    }
    value = arguments[at + 1];
    if (!record && !IsTableAddress(value)) {
      return Refuse(err, "the table's address must start with http:// or https://");
    }
  }
  return play;
}

Outcome AnswerSend(std::span<const char* const> arguments, std::ostream& err) {
  // The count is tested first, so that arguments[1] exists when it is read. An empty address
  // passes here and is refused by the address check below.
  if (arguments.size() < 3 || *arguments[1] == '\0') {
    return Refuse(err, kSend, " needs a record file and the table's address");
  }
  // Four at most: the option itself, the file, the address and the name.
  if (arguments.size() > 4) return Refuse(err, "unexpected argument '", arguments[4], "'");
  Send send{arguments[1], arguments[2], arguments.size() > 3 ? arguments[3] : ""};
  if (!IsTableAddress(send.table)) {
    return Refuse(err, "the table's address must start with http:// or https://");
  }
  // An omitted name is stored as empty, which stands for the login name. A name given as "" would
  // look the same, so it is refused by looking at the count as well.
  if (arguments.size() > 3 && send.name.empty()) return Refuse(err, "the name is empty");
  return send;
}

}  // namespace

std::string Usage() {
  return std::string(kSynopsis) + std::string(kAbout);
}

Outcome Answer(std::span<const char* const> arguments, std::ostream& out, std::ostream& err) {
  // Must come before front(), which needs at least one argument.
  if (arguments.empty()) return Play{};
  const std::string_view option = arguments.front();
  if (option == kHelp || option == kVersion) {
    // Either answers, whatever else of the two follows; nothing else goes with them.
    for (const std::string_view argument : arguments) {
      if (argument != kHelp && argument != kVersion) {
        // "--help --record" is told that "--record" goes alone, while "--help foo" is told that
        // "foo" is unknown.
        if (IsOption(argument)) return Refuse(err, "'", argument, "' goes alone");
        return Refuse(err, "unknown argument '", argument, "'");
      }
    }
    if (option == kHelp) return Reply(Usage(), out, err);
    return Reply("quintar " QUINTAR_VERSION "\n", out, err);
  }
  if (!IsOption(option)) return Refuse(err, "unknown argument '", option, "'");
  // The whole span is passed on, option included, because these parsers count positions from the
  // option.
  if (option == kRecord || option == kTable) return AnswerPlay(arguments, err);
  if (option == kSend) return AnswerSend(arguments, err);
  // An empty name (an unset shell variable, say) names no file: a run would keep no record.
  if (arguments.size() < 2 || *arguments[1] == '\0') {
    return Refuse(err, option, " needs a record file");
  }
  const std::string file = arguments[1];
  // Counts the option too: "--replay FILE N" is three, "--verify FILE" two. The same number
  // indexes the first surplus argument, so "--replay f 2 x" complains about "x".
  const std::size_t most = option == kReplay ? 3 : 2;
  if (arguments.size() > most) {
    return Refuse(err, "unexpected argument '", arguments[most], "'");
  }
  if (option == kVerify) return Verify{file};
  if (arguments.size() < 3) return Replay{file, 1};
  const auto game = GameNumber(arguments[2]);
  if (!game) return Refuse(err, "the game number must be a whole number from 1");
  return Replay{file, *game};
}

}  // namespace command_line
