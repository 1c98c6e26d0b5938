/*
 * Decides whether a submitted record holds, with the cheap tests first: its size, then its
 * parsing, then the limits on games and pieces, and only then a child process that plays the
 * games. Check leads through these steps and stops at the first fault. RunChecker hands the child
 * the text and collects its output under a deadline; Check then reads that output side by side
 * with the parsed games, in the same order. A fault marked as ours means the checker itself
 * failed.
 */
#include "table/record_check.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <sstream>
#include <utility>

#include "record/record_text.h"

extern char** environ;

namespace table {
namespace {

// The line each game's format line stands on, from 1.
std::vector<std::size_t> GameLines(const std::string& text) {
  std::vector<std::size_t> lines;
  std::size_t line = 1;
  for (std::size_t at = 0; at < text.size(); ++line) {
    // Compared only at a line's start, so the word further along a line begins no game.
    if (text.compare(at, 8, "QUINTAR ") == 0) lines.push_back(line);
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

int GameAt(const std::vector<std::size_t>& game_lines, std::size_t line) {
  int game = 0;
  for (const std::size_t start : game_lines) {
    if (start <= line) ++game;
  }
  return game;
}

// A file descriptor that closes itself.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { Close(); }
  // Not copied, since two owners would each close the same number, and by the second time it might
  // belong to another file.
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

struct ChildRun {
  bool finished = false;  // false: killed at its time
  int status = 0;
  std::string output;
};

// The checker with the record on its standard input, its answer read until it ends or its time
// is up. posix_spawn, not fork: the server's other threads hold locks a forked copy would keep.
std::optional<ChildRun> RunChecker(const std::string& path, const std::string& text,
                                   std::chrono::milliseconds time) {
  // The whole record goes into a file in memory before the child starts. With a pipe, writing a
  // long record could block on a child that is not reading, outside the deadline below.
  const Descriptor input(memfd_create("quintar-record", MFD_CLOEXEC));
  if (input.Get() < 0) return std::nullopt;
  for (std::size_t written = 0; written < text.size();) {
    const ssize_t wrote = write(input.Get(), text.data() + written, text.size() - written);
    if (wrote < 0) return std::nullopt;
    written += static_cast<std::size_t>(wrote);
  }
  // The child's standard input shares this file's offset, which the writing left at the end;
  // without going back the child would read an empty record.
  if (lseek(input.Get(), 0, SEEK_SET) != 0) return std::nullopt;
  int ends[2];
  // Close-on-exec keeps these ends out of children that other threads start meanwhile. One holding
  // the writing end would put off the end of file awaited below. The copies made by dup2 as 0 and
  // 1 do not carry the flag, so the checker keeps those.
  if (pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  Descriptor from_child(ends[0]);
  Descriptor to_parent(ends[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input.Get(), 0);
  posix_spawn_file_actions_adddup2(&actions, to_parent.Get(), 1);
  char* arguments[] = {const_cast<char*>(path.c_str()), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, path.c_str(), &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  // Our own writing end must be closed before the reading begins, or the pipe would never come to
  // its end.
  to_parent.Close();
  if (spawned != 0) return std::nullopt;

  ChildRun run;
  // One deadline for the whole run: each round waits only for what is left, so a checker that
  // prints a little at a time gains nothing by it.
  const auto deadline = std::chrono::steady_clock::now() + time;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd waiting{from_child.Get(), POLLIN, 0};
    const int ready = poll(&waiting, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[4096];
    const ssize_t got = read(from_child.Get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // The output's end counts as finished, whatever the child's fate; Check judges from the exit
    // status whether it went well.
    if (got <= 0) {
      run.finished = true;
      break;
    }
    run.output.append(buffer, static_cast<std::size_t>(got));
  }
  // Killed before it is waited for, as waitpid would otherwise stay until the child ended by
  // itself. The wait is needed in both cases, to fetch the status and leave no zombie behind.
  if (!run.finished) kill(child, SIGKILL);
  while (waitpid(child, &run.status, 0) < 0 && errno == EINTR) {
  }
  return run;
}

// The limits that a record must keep before it is played at all.
std::optional<CheckFault> PastLimits(const std::vector<record::GameRecord>& games,
                                     const std::vector<std::size_t>& game_lines,
                                     const CheckLimits& limits) {
  if (games.size() > limits.most_games) {
    return CheckFault{0, 0,
                      "the record holds more than " + std::to_string(limits.most_games) + " games"};
  }
  for (std::size_t index = 0; index < games.size(); ++index) {
    const record::GameRecord& game = games[index];
    const int number = static_cast<int>(index + 1);
    const std::size_t line = game_lines.at(index);
    // These are the pieces the record claims, as nothing has been played yet; the count that was
    // reached comes later from the checker.
    if (game.tally.pieces > limits.most_pieces) {
      return CheckFault{number, line,
                        "the game has more than " + std::to_string(limits.most_pieces) + " pieces"};
    }
  }
  return std::nullopt;
}

}  // namespace

RecordChecker::RecordChecker(std::string checker_path, CheckLimits limits)
    : checker_path_(std::move(checker_path)), limits_(limits) {}

CheckResult RecordChecker::Check(const std::string& text) const {
  if (text.size() > limits_.most_bytes) {
    return CheckFault{0, 0,
                      "the record is larger than " + std::to_string(limits_.most_bytes) + " bytes"};
  }
  // Found before the parse, because a parse error gives only a line and GameAt needs the starts to
  // name the game.
  const std::vector<std::size_t> game_lines = GameLines(text);
  const auto read = record::Read(text);
  if (const auto* error = std::get_if<record::ReadError>(&read)) {
    return CheckFault{GameAt(game_lines, error->line), error->line, error->reason};
  }
  const auto& games = std::get<std::vector<record::GameRecord>>(read);
  if (auto fault = PastLimits(games, game_lines, limits_)) return *fault;

  const auto run = RunChecker(checker_path_, text, limits_.time);
  if (!run) return CheckFault{0, 0, "the record checker could not be started", true};
  // Running out of time is held against the record, so this fault is not marked as ours, unlike a
  // checker that cannot start or that fails.
  if (!run->finished) {
    return CheckFault{0, 0,
                      "the check took longer than " + std::to_string(limits_.time.count()) + " ms"};
  }
  // A child ended by a signal has no exit code, so WIFEXITED is asked first.
  if (!WIFEXITED(run->status) || WEXITSTATUS(run->status) != 0) {
    return CheckFault{0, 0, "the record checker failed", true};
  }

  // The answer has five fields for each game, in the record's order: first draw, score, pieces,
  // rows, and the poll where the play parted from the record, or "-" if it did not. "3 1200 40 9
  // -" is a game that matched; with 57 in place of "-" it parted at poll 57.
  std::istringstream lines(run->output);
  std::vector<CheckedGame> checked;
  for (std::size_t index = 0; index < games.size(); ++index) {
    const record::GameRecord& game = games[index];
    const int number = static_cast<int>(index + 1);
    int first_draw = 0;
    record::Tally reached;
    std::string parting;
    if (!(lines >> first_draw >> reached.score >> reached.pieces >> reached.rows >> parting)) {
      return CheckFault{0, 0, "the record checker's answer is cut short", true};
    }
    // One game that parts refuses the whole record, and the games already passed are dropped with
    // it.
    if (parting != "-") {
      return CheckFault{number, game_lines.at(index),
                        record::TallyText(reached) + ": differs from the record (" +
                            record::TallyText(game.tally) + "), parting at poll " + parting};
    }
    // The result carries the score, pieces and rows the checker reached. The game counts as seeded
    // by the table only if the record's draws are 1 and its first piece is the first draw the
    // checker reports.
    checked.push_back({game.level, game.seed, game.draws == 1 && game.first_piece == first_draw,
                       reached.score, reached.pieces, reached.rows});
  }
  return checked;
}

}  // namespace table
