// How long a start takes to the greeting and to the level prompt, and what each phase of a run
// costs the machine, measured from outside as a player's system monitor sees it: the whole
// process's processor time, how often each of its threads wakes, resident memory and threads, at
// the level prompt, in play at levels 1, 5 and 9, at "ANOTHER (Y/N)" and in the summary. It runs
// the shipped program and, beside it in the same run, each program named on the command line (`make
// bench` names the game as it was before its window and its speaker slept while idle), each on a
// private X server with the sound going to a file.
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "session.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kMeasured = 5s;

struct ThreadSample {
  std::string name;
  double cpu_seconds = 0;
  long wake_ups = 0;  // voluntary and involuntary context switches
};

// Every thread of the process now, by thread id.
std::map<pid_t, ThreadSample> SampleThreads(pid_t pid) {
  std::map<pid_t, ThreadSample> threads;
  std::error_code error;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    ThreadSample sample;
    std::ifstream stat(task.path() / "stat");
    std::string line;
    std::getline(stat, line);
    const auto open = line.find('(');
    const auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    sample.name = line.substr(open + 1, close - open - 1);
    // Time on the processor in nanoseconds, finer than the clock ticks of stat.
    std::ifstream schedstat(task.path() / "schedstat");
    double on_cpu_nanoseconds = 0;
    schedstat >> on_cpu_nanoseconds;
    sample.cpu_seconds = on_cpu_nanoseconds / 1e9;
    std::ifstream status(task.path() / "status");
    while (std::getline(status, line)) {
      if (line.find("ctxt_switches:") != std::string::npos) {
        sample.wake_ups += std::stol(line.substr(line.find(':') + 1));
      }
    }
    threads[static_cast<pid_t>(std::stol(task.path().filename().string()))] = sample;
  }
  return threads;
}

struct PhaseFigures {
  std::string phase;
  double cpu_percent = 0;
  double wake_ups_per_second = 0;
  double main_wake_ups_per_second = 0;
  std::string per_thread;  // wake-ups a second of each busy thread, by name
  long resident_kilobytes = 0;
  int threads = 0;
};

// Watches the program for kMeasured while it stays in its phase.
PhaseFigures Measure(e2e::Session& session, const std::string& phase) {
  e2e::GameProcess& game = session.Game();
  const pid_t pid = game.Pid();
  const auto before = SampleThreads(pid);
  const auto start = std::chrono::steady_clock::now();
  game.WaitUntil([] { return false; }, std::chrono::duration_cast<e2e::Milliseconds>(kMeasured));
  const auto after = SampleThreads(pid);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  PhaseFigures figures;
  figures.phase = phase;
  figures.resident_kilobytes = game.ResidentKilobytes();
  figures.threads = game.Threads();
  double cpu = 0;
  long wake_ups = 0;
  std::map<std::string, long> by_name;
  for (const auto& [tid, now] : after) {
    const auto earlier = before.find(tid);
    const double thread_cpu =
        now.cpu_seconds - (earlier != before.end() ? earlier->second.cpu_seconds : 0);
    const long thread_wake_ups =
        now.wake_ups - (earlier != before.end() ? earlier->second.wake_ups : 0);
    cpu += thread_cpu;
    wake_ups += thread_wake_ups;
    const std::string name = tid == pid ? "main" : now.name;
    by_name[name] += thread_wake_ups;
    if (tid == pid) figures.main_wake_ups_per_second = static_cast<double>(thread_wake_ups) / wall;
  }
  figures.cpu_percent = 100 * cpu / wall;
  figures.wake_ups_per_second = static_cast<double>(wake_ups) / wall;
  std::ostringstream per_thread;
  for (const auto& [name, count] : by_name) {
    const double rate = static_cast<double>(count) / wall;
    if (rate < 0.5) continue;
    per_thread << (per_thread.tellp() > 0 ? ", " : "") << name << " "
               << static_cast<long>(rate + 0.5);
  }
  figures.per_thread = per_thread.str();
  return figures;
}

bool Leave(e2e::Session& session) {
  session.Press({"Escape"});
  return session.WaitForPrompt("ANOTHER (Y/N)", 30s);
}

// One run through every phase; the figures of the phases reached, and whether it reached all.
struct Run {
  std::vector<PhaseFigures> figures;
  bool complete = false;
};

Run RunThroughThePhases(const std::string& binary) {
  e2e::SessionOptions options;
  options.binary = binary;
  e2e::Session session(options);
  Run run;
  auto& figures = run.figures;
  if (!session.Game().WaitForText(e2e::kLevelPrompt, 20s)) return run;
  figures.push_back(Measure(session, "level prompt"));
  session.StartAtLevel('1');
  if (session.Window() == 0 || !session.WaitForFallingPiece()) return run;
  figures.push_back(Measure(session, "play, level 1"));
  if (!Leave(session)) return run;
  figures.push_back(Measure(session, "ANOTHER (Y/N)"));
  for (const char level : {'5', '9'}) {
    session.AnotherGame(level, true, true);
    if (!session.WaitForFallingPiece()) return run;
    figures.push_back(Measure(session, std::string("play, level ") + level));
    if (!Leave(session)) return run;
  }
  session.Press({"n"});
  if (!session.Game().WaitForText(e2e::kClosingPrompt, 20s)) return run;
  figures.push_back(Measure(session, "summary"));
  run.complete = true;
  session.Type("\r");
  session.Game().WaitForExit(20s);
  return run;
}

// How long each program takes from its launch in the terminal to its greeting and to the level
// prompt, the programs taken in turn so that a busy machine weighs on each alike.
struct StartUpFigures {
  std::vector<double> greeting_ms;
  std::vector<double> level_prompt_ms;
};

constexpr int kStartUps = 15;

std::vector<StartUpFigures> MeasureStartUps(
    const std::vector<std::pair<std::string, std::string>>& programs) {
  std::vector<StartUpFigures> figures(programs.size());
  e2e::SessionOptions options;
  options.binary = programs.front().second;
  e2e::Session session(options);
  for (int run = 0; run < kStartUps; ++run) {
    for (std::size_t i = 0; i < programs.size(); ++i) {
      options.binary = programs[i].second;
      const auto launched = std::chrono::steady_clock::now();
      session.Launch(options);
      const auto since = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                         launched)
            .count();
      };
      if (!session.Game().WaitForText("Hello!", 20s)) continue;
      figures[i].greeting_ms.push_back(since());
      if (!session.Game().WaitForText(e2e::kLevelPrompt, 20s)) continue;
      figures[i].level_prompt_ms.push_back(since());
    }
  }
  return figures;
}

std::string Spread(std::vector<double> values) {
  if (values.empty()) return "-";
  std::sort(values.begin(), values.end());
  char text[64];
  std::snprintf(text, sizeof text, "%.1f ms (fastest %.1f)", values[values.size() / 2],
                values.front());
  return text;
}

void PrintStartUps(const std::vector<std::pair<std::string, std::string>>& programs,
                   const std::vector<StartUpFigures>& figures) {
  std::cout << "\nStart-up in a terminal under Xvfb, launch to text, median of " << kStartUps
            << " runs taken in turn\n\n| program | to the greeting | to the level prompt |\n"
               "|---|---|---|\n";
  for (std::size_t i = 0; i < programs.size(); ++i) {
    std::cout << "| " << programs[i].first << " | " << Spread(figures[i].greeting_ms) << " | "
              << Spread(figures[i].level_prompt_ms) << " |\n";
  }
}

void PrintTable(const std::string& title, const std::vector<PhaseFigures>& figures) {
  std::cout << "\n" << title << "\n\n";
  std::cout << "| phase | whole process CPU | wake-ups/s | main thread wake-ups/s | RSS | threads "
               "| wake-ups/s by thread |\n|---|---|---|---|---|---|---|\n";
  for (const PhaseFigures& f : figures) {
    char line[256];
    std::snprintf(line, sizeof line, "| %s | %.2f %% | %.0f | %.0f | %ld MB | %d | %s |\n",
                  f.phase.c_str(), f.cpu_percent, f.wake_ups_per_second, f.main_wake_ups_per_second,
                  (f.resident_kilobytes + 512) / 1024, f.threads, f.per_thread.c_str());
    std::cout << line;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::pair<std::string, std::string>> programs = {{"this build", QUINTAR_BINARY}};
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const auto equals = argument.find('=');
    if (equals == std::string::npos) {
      programs.emplace_back(argument, std::filesystem::absolute(argument).string());
    } else {
      programs.emplace_back(argument.substr(0, equals),
                            std::filesystem::absolute(argument.substr(equals + 1)).string());
    }
  }
  if (!e2e::XDisplay::Available()) {
    std::cerr << "phase_bench needs Xvfb and xdotool\n";
    return 1;
  }
  PrintStartUps(programs, MeasureStartUps(programs));
  int failures = 0;
  for (const auto& [title, binary] : programs) {
    const Run run = RunThroughThePhases(binary);
    PrintTable(title + " (" + binary + ")", run.figures);
    if (!run.complete) {
      std::cerr << title << " (" << binary << ") stopped after the phases above\n";
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
