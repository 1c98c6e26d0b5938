#include "platform/process.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/quit.h"

namespace process {

void Exit(int code) {
  throw ExitRequest{code};
}

void RunTimeError(int number, Caller where) {
  // A console that fails while the report is written would report again, without end.
  static thread_local bool reporting = false;
  if (reporting) Exit(number);
  reporting = true;
  graphics::Close();
  const std::string report =
      "Runtime error " + std::to_string(number) + " at " + where.routine + ".";
  try {
    console::Write(report);
    console::EndLine();
    // A console whose output has gone took the report without showing it to anyone.
    if (console::OutputGone()) std::fprintf(stderr, "%s\n", report.c_str());
  } catch (const ExitRequest&) {
    // The console itself failed: the report still reaches the player on the error stream.
    std::fprintf(stderr, "%s\n", report.c_str());
  }
  reporting = false;
  Exit(number);
}

int RunToExitCode(const std::function<int()>& game) {
  try {
    return game();
  } catch (const ExitRequest& exit) {
    return exit.code;
  } catch (const quit::QuitRequest&) {
    return 0;
  }
}

int ErrorNumber(int errno_value) {
  switch (errno_value) {
    case 0:
      return 0;
    case ENOENT:
      return 2;  // file not found
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;  // path not found
    case EMFILE:
    case ENFILE:
      return 4;  // too many open files
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ETXTBSY:
    case EBUSY:
      return 5;  // access denied
    case EBADF:
      return 6;  // invalid file handle
    case ENOMEM:
      return 8;  // not enough memory
    case EINVAL:
      return 12;  // invalid file access
    case EXDEV:
      return 17;  // not the same drive
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 101;  // the disk is full
    case EROFS:
      return 150;  // disk is write-protected
    case ENXIO:
    case ENODEV:
      return 152;  // drive not ready
    default:
      return 162;  // hardware failure: everything else, EIO among it
  }
}

}  // namespace process
