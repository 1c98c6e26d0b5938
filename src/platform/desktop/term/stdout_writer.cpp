#include "platform/player/console/stdout_writer.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/desktop/term/locale_charset.h"

namespace stdout_writer {

namespace {

int WriteAllAsTheyAre(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // A non-blocking descriptor inherited from the shell: wait until it takes more.
      pollfd out{STDOUT_FILENO, POLLOUT, 0};
      if (poll(&out, 1, -1) >= 0 || errno == EINTR) continue;
    }
    return errno;
  }
  return 0;
}

}  // namespace

int WriteAll(std::string_view bytes) {
  if (locale_charset::IsUtf8()) return WriteAllAsTheyAre(bytes);
  return WriteAllAsTheyAre(locale_charset::FromUtf8(bytes));
}

console_output::OutputKind Kind() {
  static const console_output::OutputKind kind = [] {
    const bool terminal = isatty(STDOUT_FILENO) == 1;
    // An editor's shell buffer or a log viewer says "dumb": it shows escape sequences as text.
    const char* type = std::getenv("TERM");
    const bool named = type != nullptr && *type != '\0' && std::string_view(type) != "dumb";
    return console_output::OutputKind{terminal, terminal && named};
  }();
  return kind;
}

}  // namespace stdout_writer
