// The shipped program, started as a player starts it: in a terminal of its own (a pseudo-terminal)
// as the foreground job of a small job-control shell, so that Ctrl+Z stops it and the terminal's
// mode can be looked at from outside at any moment; or as the terminal's own command.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;
using Milliseconds = std::chrono::milliseconds;

struct LaunchOptions {
  std::string binary = QUINTAR_BINARY;
  std::vector<std::string> arguments;
  std::string working_directory;
  // Added to a small clean environment; ASAN_OPTIONS adds to the sanitizer's inherited settings.
  std::map<std::string, std::string> environment;
  std::optional<long> file_size_limit;  // RLIMIT_FSIZE in bytes, SIGXFSZ at its default
  // Standard input from these bytes and then its end, instead of the terminal: through a pipe,
  // or /dev/null when there are none.
  std::optional<std::string> input;
  // Standard output into a pipe that the test reads, instead of the terminal.
  bool output_to_pipe = false;
  // With output_to_pipe: the pipe's reader is gone before the game starts.
  bool pipe_reader_gone_at_start = false;
  // Standard streams (0, 1, 2) closed when the game starts, as `quintar <&-` leaves them.
  std::vector<int> closed_streams;
  // The game as its terminal's own command (a desktop entry's terminal, `xterm -e quintar`):
  // it leads the terminal's session itself, no shell is there to continue it after a stop, and
  // the system drops the stops of the terminal's keys.
  bool own_session = false;
};

struct ProcessEnd {
  bool exited = false;  // else killed by a signal
  int code = -1;        // exit code or signal number
};

class GameProcess {
 public:
  explicit GameProcess(const LaunchOptions& options);
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  pid_t Pid() const { return game_pid_; }

  // Everything the program wrote to its terminal as plain text: escape sequences removed and
  // CR LF line ends made "\n".
  std::string Text() const;
  // The bytes as the program wrote them to its terminal.
  const std::string& RawOutput() const { return output_; }
  // What came through the output pipe so far.
  const std::string& PipeOutput() const { return pipe_output_; }

  // The reader of the output pipe goes away, as `head` does once it has read its lines.
  void ClosePipe();
  // The terminal goes away, as when its window is closed: nothing more can be read from it or
  // written to it.
  void HangUp();

  // Types bytes into the terminal, as keys.
  void Type(const std::string& bytes);
  void Signal(int signal_number) const;

  // Reads output and job events until `done` holds or the time is up; true when it held.
  bool WaitUntil(const std::function<bool()>& done, Milliseconds timeout);
  bool WaitForText(const std::string& text, Milliseconds timeout);
  std::optional<ProcessEnd> WaitForExit(Milliseconds timeout);
  // Waits until the job is stopped (Ctrl+Z) or running again.
  bool WaitForStop(Milliseconds timeout);
  bool WaitForContinue(Milliseconds timeout);

  bool Running() const { return !end_; }
  std::optional<ProcessEnd> End() const { return end_; }

  // The terminal's mode now, and the mode it had before the program started.
  termios TerminalMode() const;
  const termios& OriginalMode() const { return original_mode_; }

  // Resident memory of the program in KiB, from /proc.
  long ResidentKilobytes() const;
  // Its threads now, from /proc.
  int Threads() const;
  // How often its threads have gone to sleep and woken so far, all together, from /proc.
  long WakeUps() const;
  // Processor time the program has used so far, all its threads, user and system, from /proc.
  double CpuSeconds() const;

  void Kill();

 private:
  void Pump(Milliseconds timeout);
  void ReadEvents();

  int master_ = -1;
  int events_ = -1;
  int pipe_ = -1;  // the reading end of the output pipe
  pid_t shell_pid_ = -1;
  pid_t game_pid_ = -1;
  termios original_mode_{};
  std::string output_;
  std::string pipe_output_;
  bool stopped_ = false;
  std::optional<ProcessEnd> end_;
};

// True when the two modes agree in every flag and control character that a program changes.
bool SameMode(const termios& a, const termios& b);
std::string DescribeMode(const termios& mode);

}  // namespace e2e
