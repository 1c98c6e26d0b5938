/*
 * Turns the command line's words into Options, or into a one-line message at the first word that
 * does not fit. ParseOptions walks the words as pairs of option and value, with --help alone
 * taking no value, and Number holds numeric values to their ranges. An option given twice keeps
 * its last value, while allowed origins and trusted proxies add up. The checks, the queue and the
 * checker's path may come out as 0 or empty, which main fills in afterwards.
 */
#include "table/options.h"

#include <charconv>
#include <optional>

namespace table {
namespace {

// Takes the text only when all of it is a decimal number from least to most. The caller words the
// message, since nothing here tells a malformed number from one out of range.
std::optional<long> Number(const std::string& text, long least, long most) {
  long value = 0;
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end must be the text's own end, or "80x" would pass as 80. A number too large for a long
  // comes back as a fault, and an empty text does too.
  if (fault != std::errc{} || end != text.data() + text.size() || value < least || value > most) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

// The defaults in parentheses are written out by hand: a change to one in Options, CheckLimits or
// main must be made here as well.
const char* const kUsage =
    "Usage: quintar-table [--listen HOST:PORT] [--database sqlite:FILE | postgresql://...]\n"
    "                     [--page DIR] [--page-url URL] [--checks N] [--check-queue N]\n"
    "                     [--check-seconds S] [--rate N] [--request-seconds S]\n"
    "                     [--checker PATH] [--allow-origin ORIGIN]... [--trusted-proxy ADDR]...\n"
    "The world table of QUINTAR: every score is played again from its record before it counts.\n"
    "  --listen HOST:PORT  where to answer (127.0.0.1:8080; port 0 takes a free one)\n"
    "  --database DB       sqlite:FILE (sqlite:quintar-table.sqlite) or a PostgreSQL URI\n"
    "  --page DIR          serve the game's page from DIR under /play/\n"
    "  --page-url URL      where the table's page links to the game (/play/ with --page)\n"
    "  --checks N          records checked at once (one per core)\n"
    "  --check-queue N     submissions that may wait for a check (four times --checks)\n"
    "  --check-seconds S   the longest one record's check may take (5)\n"
    "  --rate N            submissions a minute from one address (30; 0: no limit)\n"
    "  --request-seconds S a client's time to send a whole request (10)\n"
    "  --checker PATH      the record checker (quintar-table-check beside this program)\n"
    "  --allow-origin O    a page of origin O (https://game.example.org; * any) may use the\n"
    "                      table's /api/ (none: only pages of the table's own origin)\n"
    "  --trusted-proxy A   a proxy (address or network, 10.0.0.0/8) whose X-Forwarded-For\n"
    "                      names the client the rate counts (none: the connection's address)\n";

std::variant<Options, std::string> ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  std::vector<std::string> origins;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string& option = arguments[index];
    // Looked at before the check for a value, so that --help may stand last. The parse goes on
    // after it, and a wrong option further along is still reported instead of the help.
    if (option == "--help") {
      options.help = true;
      continue;
    }
    // The next word is the value whatever it looks like: "--page --help" names a directory
    // "--help".
    if (index + 1 >= arguments.size()) return "the option " + option + " needs a value";
    const std::string& value = arguments[++index];
    if (option == "--listen") {
      // The last colon parts host from port, because an IPv6 host has colons of its own:
      // "[::1]:8080" gives "[::1]" and 8080. A colon in first place would leave the host empty and
      // is refused.
      const std::size_t colon = value.rfind(':');
      const auto port =
          colon == std::string::npos ? std::nullopt : Number(value.substr(colon + 1), 0, 65535);
      if (!port || colon == 0) return "--listen takes HOST:PORT, not " + value;
      std::string host = value.substr(0, colon);
      // The brackets belong to the written form only. The host is kept bare, as "::1", and main
      // puts brackets back round a host with a colon when it prints the address.
      if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
      }
      options.front.host = host;
      options.front.port = static_cast<int>(*port);
    } else if (option == "--database") {
      options.database = value;
    } else if (option == "--page") {
      options.front.page_dir = value;
    } else if (option == "--page-url") {
      options.page_url = value;
    } else if (option == "--checker") {
      options.checker = value;
    } else if (option == "--checks" || option == "--check-queue") {
      // 0 is refused here because in Options it means "not given", and main would replace it with
      // the default.
      const auto number = Number(value, 1, 10000);
      if (!number) return option + " takes a number from 1 to 10000, not " + value;
      (option == "--checks" ? options.checks : options.check_queue) =
          static_cast<std::size_t>(*number);
    } else if (option == "--check-seconds") {
      const auto number = Number(value, 1, 3600);
      if (!number) return "--check-seconds takes a number of seconds from 1, not " + value;
      options.limits.time = std::chrono::seconds(*number);
    } else if (option == "--request-seconds") {
      const auto number = Number(value, 1, 3600);
      if (!number) return "--request-seconds takes a number of seconds from 1, not " + value;
      options.request_seconds = static_cast<int>(*number);
    } else if (option == "--rate") {
      // 0 is let through: the rate limiter takes it as no limit.
      const auto number = Number(value, 0, 1'000'000);
      if (!number) return "--rate takes a number from 0, not " + value;
      options.rate = static_cast<int>(*number);
    } else if (option == "--allow-origin") {
      // Each origin is tested as it is read, so that the message is about the one at fault; the
      // list is handed over whole after the loop.
      if (const auto fault = CrossOrigin::Fault(value)) return "--allow-origin: " + *fault;
      origins.push_back(value);
    } else if (option == "--trusted-proxy") {
      if (!options.front.proxies.Add(value)) {
        return "--trusted-proxy takes an address or a network (10.0.0.0/8), not " + value;
      }
    } else {
      return "unknown option " + option;
    }
  }
  options.front.origins = CrossOrigin(std::move(origins));
  // Decided after the loop, so that the order of --page and --page-url does not matter and a URL
  // given outright wins over the default.
  if (options.page_url.empty() && !options.front.page_dir.empty()) options.page_url = "/play/";
  return options;
}

}  // namespace table
