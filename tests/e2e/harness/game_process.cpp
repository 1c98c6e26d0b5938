#include "game_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace e2e {
namespace {

// What the shell tells the test about its job.
struct JobEvent {
  char kind;  // 'p' pid, 's' stopped, 'c' continued, 'x' exited, 'k' killed
  int value;
};

void WriteEvent(int fd, char kind, int value) {
  const JobEvent event{kind, value};
  [[maybe_unused]] const ssize_t ignored = ::write(fd, &event, sizeof event);
}

// Variables of the test's own environment that the program under test should see too: the
// sanitizers' settings. The leak check is left to the unit tests: at exit the system's own
// libraries below SDL (D-Bus, the X and GL drivers it loaded and unloaded) leave allocations
// behind that are not the game's, and a report would change the exit code under test.
// Settings of the launch's own for ASAN_OPTIONS come after the inherited ones and win.
std::vector<std::string> InheritedEnvironment(const std::map<std::string, std::string>& own) {
  std::vector<std::string> inherited;
  for (const char* name : {"UBSAN_OPTIONS", "PATH"}) {
    if (const char* value = std::getenv(name)) inherited.push_back(std::string(name) + "=" + value);
  }
  const char* asan = std::getenv("ASAN_OPTIONS");
  const auto added = own.find("ASAN_OPTIONS");
  inherited.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                      "detect_leaks=0" + (added != own.end() ? ":" + added->second : ""));
  return inherited;
}

// Everything the shell needs to start the game, made before the fork.
struct GameStart {
  char* const* argv;
  char* const* envp;
  const char* directory;
  const rlimit* file_size;  // null: no limit
  int input;                // when not -1, takes the terminal's place as standard input
  int output;               // the same, for standard output
  const std::vector<int>* closed_streams;
  const char* own_terminal;  // the terminal the game leads itself; null: the shell leads it
};

// The terminal as the controlling terminal and standard streams of the session leader calling.
void TakeTerminal(const char* name) {
  const int terminal = ::open(name, O_RDWR);
  if (terminal < 0) ::_exit(124);
  ::ioctl(terminal, TIOCSCTTY, 0);
  ::dup2(terminal, 0);
  ::dup2(terminal, 1);
  ::dup2(terminal, 2);
  if (terminal > 2) ::close(terminal);
}

// The job-control shell: starts the game as the foreground process group of the terminal's
// session that the shell leads, or as the leader of a session of its own on the terminal, and
// reports what becomes of it. Only async-signal-safe calls.
[[noreturn]] void RunShell(int events, const GameStart& start) {
  ::signal(SIGHUP, SIG_IGN);
  ::signal(SIGTTOU, SIG_IGN);
  const pid_t game = ::fork();
  if (game == 0) {
    if (start.own_terminal != nullptr) {
      ::setsid();
      TakeTerminal(start.own_terminal);
    } else {
      ::setpgid(0, 0);
      ::tcsetpgrp(STDIN_FILENO, ::getpid());
    }
    for (int signal_number : {SIGHUP, SIGTTOU, SIGINT, SIGTERM, SIGTSTP, SIGPIPE}) {
      ::signal(signal_number, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::close(events);
    if (start.input >= 0) ::dup2(start.input, STDIN_FILENO);
    if (start.output >= 0) ::dup2(start.output, STDOUT_FILENO);
    for (const int stream : *start.closed_streams) ::close(stream);
    // SIGXFSZ as a shell's ulimit -f leaves it, at its default: the game has to ignore it itself.
    if (start.file_size != nullptr) ::setrlimit(RLIMIT_FSIZE, start.file_size);
    if (::chdir(start.directory) != 0) ::_exit(126);
    ::execve(start.argv[0], start.argv, start.envp);
    ::_exit(127);
  }
  if (game < 0) ::_exit(125);
  // Only the game holds the pipes: their ends must go when the game's do.
  if (start.input >= 0) ::close(start.input);
  if (start.output >= 0) ::close(start.output);
  if (start.own_terminal == nullptr) {
    ::setpgid(game, game);
    ::tcsetpgrp(STDIN_FILENO, game);
  }
  WriteEvent(events, 'p', game);
  for (;;) {
    int status = 0;
    const pid_t got = ::waitpid(game, &status, WUNTRACED | WCONTINUED);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ::_exit(0);
    if (WIFSTOPPED(status)) {
      WriteEvent(events, 's', WSTOPSIG(status));
    } else if (WIFCONTINUED(status)) {
      WriteEvent(events, 'c', 0);
    } else if (WIFEXITED(status)) {
      WriteEvent(events, 'x', WEXITSTATUS(status));
      ::_exit(0);
    } else if (WIFSIGNALED(status)) {
      WriteEvent(events, 'k', WTERMSIG(status));
      ::_exit(0);
    }
  }
}

// Drops escape sequences (CSI, OSC and two-byte ones) and carriage returns.
std::string PlainText(const std::string& raw) {
  std::string text;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '\x1b' && i + 1 < raw.size()) {
      const char next = raw[i + 1];
      if (next == '[') {
        i += 2;
        while (i < raw.size() && !(raw[i] >= 0x40 && raw[i] <= 0x7E)) ++i;
      } else if (next == ']') {
        i += 2;
        while (i < raw.size() && raw[i] != '\a' &&
               !(raw[i] == '\x1b' && i + 1 < raw.size() && raw[i + 1] == '\\')) {
          ++i;
        }
        if (i < raw.size() && raw[i] == '\x1b') ++i;
      } else if (next == '(' || next == ')') {
        i += 2;
      } else {
        ++i;
      }
      continue;
    }
    if (c == '\r') continue;
    text += c;
  }
  return text;
}

// The number after `field` in the process's /proc status, -1 where there is none.
long StatusNumber(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
  }
  return -1;
}

}  // namespace

GameProcess::GameProcess(const LaunchOptions& options) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  const std::string slave_name = ::ptsname(master_);
  const winsize size{25, 80, 0, 0};
  ::ioctl(master_, TIOCSWINSZ, &size);
  ::tcgetattr(master_, &original_mode_);

  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
  events_ = pipe_fds[0];

  int input = -1;
  if (options.input && options.input->empty()) {
    input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  } else if (options.input) {
    int input_fds[2];
    if (::pipe2(input_fds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    // A few keys fit into the pipe at once; its end follows them.
    if (::write(input_fds[1], options.input->data(), options.input->size()) !=
        static_cast<ssize_t>(options.input->size())) {
      throw std::runtime_error("the input does not fit into a pipe");
    }
    ::close(input_fds[1]);
    input = input_fds[0];
  }
  int output = -1;
  if (options.output_to_pipe) {
    int output_fds[2];
    if (::pipe2(output_fds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    pipe_ = output_fds[0];
    output = output_fds[1];
    if (options.pipe_reader_gone_at_start) ClosePipe();
  }

  // Everything the child needs is made before the fork: after it only system calls follow.
  std::vector<std::string> environment = InheritedEnvironment(options.environment);
  if (!options.environment.contains("TERM")) environment.push_back("TERM=xterm");
  environment.push_back("LANG=C.UTF-8");
  environment.push_back("HOME=" + options.working_directory);
  // A test has no session bus, and without its address libdbus starts one from SDL's start-up:
  // it forks, and a child forked while another thread holds the sanitizer's allocator hangs
  // before its exec, with the game waiting on it. A bus that is not there is simply not found.
  if (!options.environment.contains("DBUS_SESSION_BUS_ADDRESS")) {
    environment.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + options.working_directory +
                          "/no-session-bus");
  }
  for (const auto& [name, value] : options.environment) {
    if (name != "ASAN_OPTIONS") environment.push_back(name + "=" + value);
  }
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::vector<std::string> command = {options.binary};
  command.insert(command.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  rlimit file_size{};
  if (options.file_size_limit) {
    file_size.rlim_cur = static_cast<rlim_t>(*options.file_size_limit);
    file_size.rlim_max = static_cast<rlim_t>(*options.file_size_limit);
  }

  const GameStart start{argv.data(),
                        envp.data(),
                        options.working_directory.c_str(),
                        options.file_size_limit ? &file_size : nullptr,
                        input,
                        output,
                        &options.closed_streams,
                        options.own_session ? slave_name.c_str() : nullptr};

  shell_pid_ = ::fork();
  if (shell_pid_ < 0) throw std::runtime_error("fork failed");
  if (shell_pid_ == 0) {
    if (!options.own_session) {
      ::setsid();
      TakeTerminal(slave_name.c_str());
    }
    ::close(pipe_fds[0]);
    // The test's ends: a hang-up or a reader that goes away must not find them still open here.
    ::close(master_);
    if (pipe_ >= 0) ::close(pipe_);
    RunShell(pipe_fds[1], start);
  }
  ::close(pipe_fds[1]);
  if (input >= 0) ::close(input);
  if (output >= 0) ::close(output);
  if (!WaitUntil([this] { return game_pid_ > 0 || end_.has_value(); }, 10s) || game_pid_ <= 0) {
    throw std::runtime_error("the game did not start");
  }
}

GameProcess::~GameProcess() {
  Kill();
  if (shell_pid_ > 0) {
    ::kill(shell_pid_, SIGKILL);
    ::waitpid(shell_pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
  if (events_ >= 0) ::close(events_);
  if (pipe_ >= 0) ::close(pipe_);
}

void GameProcess::ClosePipe() {
  if (pipe_ >= 0) ::close(pipe_);
  pipe_ = -1;
}

void GameProcess::HangUp() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

void GameProcess::Kill() {
  if (game_pid_ > 0 && !end_) {
    ::kill(game_pid_, SIGKILL);
    ::kill(game_pid_, SIGCONT);
    WaitForExit(5s);
  }
}

std::string GameProcess::Text() const {
  return PlainText(output_);
}

void GameProcess::Type(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

void GameProcess::Signal(int signal_number) const {
  if (game_pid_ > 0) ::kill(game_pid_, signal_number);
}

void GameProcess::ReadEvents() {
  JobEvent event{};
  while (::read(events_, &event, sizeof event) == static_cast<ssize_t>(sizeof event)) {
    switch (event.kind) {
      case 'p':
        game_pid_ = event.value;
        break;
      case 's':
        stopped_ = true;
        break;
      case 'c':
        stopped_ = false;
        break;
      case 'x':
        end_ = ProcessEnd{true, event.value};
        break;
      case 'k':
        end_ = ProcessEnd{false, event.value};
        break;
      default:
        break;
    }
    // One event per read: the caller looks at each before the next.
    return;
  }
}

void GameProcess::Pump(Milliseconds timeout) {
  // A closed descriptor (-1) is passed over by poll.
  pollfd fds[3] = {{master_, POLLIN, 0}, {events_, POLLIN, 0}, {pipe_, POLLIN, 0}};
  if (::poll(fds, 3, static_cast<int>(timeout.count())) <= 0) return;
  char buffer[4096];
  if ((fds[0].revents & POLLIN) != 0) {
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got > 0) output_.append(buffer, static_cast<std::size_t>(got));
  }
  if ((fds[1].revents & (POLLIN | POLLHUP)) != 0) ReadEvents();
  if ((fds[2].revents & (POLLIN | POLLHUP)) != 0) {
    const ssize_t got = ::read(pipe_, buffer, sizeof buffer);
    if (got > 0) {
      pipe_output_.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0) {
      ClosePipe();  // the game closed its end: nothing more can come
    }
  }
}

bool GameProcess::WaitUntil(const std::function<bool()>& done, Milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    const auto left =
        std::chrono::duration_cast<Milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= 0ms) return false;
    Pump(std::min(left, Milliseconds(20)));
  }
  return true;
}

bool GameProcess::WaitForText(const std::string& text, Milliseconds timeout) {
  return WaitUntil([&] { return Text().find(text) != std::string::npos; }, timeout);
}

std::optional<ProcessEnd> GameProcess::WaitForExit(Milliseconds timeout) {
  WaitUntil([this] { return end_.has_value(); }, timeout);
  if (end_) {
    // The last output may still be on its way.
    for (int i = 0; i < 5; ++i) Pump(5ms);
  }
  return end_;
}

bool GameProcess::WaitForStop(Milliseconds timeout) {
  return WaitUntil([this] { return stopped_ || end_; }, timeout) && stopped_;
}

bool GameProcess::WaitForContinue(Milliseconds timeout) {
  return WaitUntil([this] { return !stopped_ || end_; }, timeout) && !stopped_;
}

termios GameProcess::TerminalMode() const {
  termios mode{};
  ::tcgetattr(master_, &mode);
  return mode;
}

long GameProcess::ResidentKilobytes() const {
  return StatusNumber(game_pid_, "VmRSS:");
}

int GameProcess::Threads() const {
  return static_cast<int>(StatusNumber(game_pid_, "Threads:"));
}

long GameProcess::WakeUps() const {
  long wake_ups = 0;
  const std::filesystem::path tasks = "/proc/" + std::to_string(game_pid_) + "/task";
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) wake_ups += std::stol(line.substr(24));
    }
  }
  return wake_ups;
}

double GameProcess::CpuSeconds() const {
  std::ifstream stat("/proc/" + std::to_string(game_pid_) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The name in parentheses may hold blanks; the fields after it are counted from its end.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  for (int i = 3; i < 14; ++i) fields >> field;  // state .. cmajflt
  long user = 0;
  long system = 0;
  fields >> user >> system;
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool SameMode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

std::string DescribeMode(const termios& mode) {
  std::ostringstream out;
  out << std::hex << "iflag " << mode.c_iflag << " oflag " << mode.c_oflag << " cflag "
      << mode.c_cflag << " lflag " << mode.c_lflag << std::dec << " VMIN " << int(mode.c_cc[VMIN])
      << " VTIME " << int(mode.c_cc[VTIME]);
  return out.str();
}

}  // namespace e2e
