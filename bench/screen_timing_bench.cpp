// How soon what the game draws is on the screen, measured from outside: each program named runs
// level 1 on a private X server with screen_stamps.cpp preloaded, first untouched (the fall steps
// alone) and then with a key that shifts the piece every fifth of a second. From the stamps: the
// time from the first change of the screen to the end of the present that shows it; each fall
// step's interval on the screen against the interval the game meant (the median of the game's
// own steps), and the game's own steps against it; and every interval between two presents
// against the game's own between the changes they show. The programs are taken in turn, so that
// a busy machine weighs on each alike.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "session.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kUntouched = 16s;
constexpr auto kSteered = 6s;
constexpr auto kKeyEvery = 200ms;
constexpr int kRounds = 2;

struct Shown {
  double change_ms = 0;
  double present_ms = 0;
};

// How far the stamps go now: the game holds the file open, so it is read from a place on
// rather than removed.
std::streamoff StampsSoFar(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : static_cast<std::streamoff>(size);
}

// Each present from `from` on with the first change after the one before it; presents that showed
// no change the game made (a repaint) are left out.
std::vector<Shown> ReadStamps(const std::filesystem::path& path, std::streamoff from) {
  std::ifstream file(path);
  file.seekg(from);
  std::vector<Shown> shown;
  std::string what;
  long long nanoseconds = 0;
  double change = -1;
  while (file >> what >> nanoseconds) {
    const double ms = static_cast<double>(nanoseconds) / 1e6;
    if (what == "change" && change < 0) change = ms;
    if (what == "present" && change >= 0) {
      shown.push_back({change, ms});
      change = -1;
    }
  }
  return shown;
}

struct Figures {
  std::vector<double> latency_ms;      // change to present
  std::vector<double> step_ms;         // fall steps on the screen
  std::vector<double> step_error_ms;   // fall steps on the screen against the step meant
  std::vector<double> game_error_ms;   // the game's own fall steps against the step meant
  std::vector<double> shown_error_ms;  // every interval on the screen against the game's own
};

// A fall step lasts the step meant (the median of the game's own); a landing adds the thump
// (three units of the calibrated pause, 8.4 ms here) before the next piece shows, and is no fall
// step, but the screen should still show it as the game drew it.
constexpr double kFallStepBand = 4;

void AddSteps(const std::vector<Shown>& shown, Figures& figures) {
  std::vector<double> game_steps;
  for (std::size_t i = 1; i < shown.size(); ++i) {
    game_steps.push_back(shown[i].change_ms - shown[i - 1].change_ms);
  }
  if (game_steps.empty()) return;
  std::vector<double> sorted = game_steps;
  std::sort(sorted.begin(), sorted.end());
  const double meant = sorted[sorted.size() / 2];
  for (std::size_t i = 1; i < shown.size(); ++i) {
    const double game = game_steps[i - 1];
    const double on_screen = shown[i].present_ms - shown[i - 1].present_ms;
    figures.shown_error_ms.push_back(std::abs(on_screen - game));
    if (std::abs(game - meant) > kFallStepBand) continue;
    figures.step_ms.push_back(on_screen);
    figures.step_error_ms.push_back(std::abs(on_screen - meant));
    figures.game_error_ms.push_back(std::abs(game - meant));
  }
}

bool MeasureOnce(const std::string& binary, const std::string& stamps_library, Figures& figures) {
  const e2e::TempDirectory stamps_directory;
  const std::filesystem::path stamps = stamps_directory.Path() / "screen-stamps";
  e2e::SessionOptions options;
  options.binary = binary;
  options.environment["LD_PRELOAD"] = stamps_library;
  options.environment["QUINTAR_SCREEN_STAMPS"] = stamps.string();
  e2e::Session session(options);
  if (!session.Game().WaitForText(e2e::kLevelPrompt, 20s)) return false;
  session.StartAtLevel('1');
  if (session.Window() == 0 || !session.WaitForFallingPiece()) return false;
  const std::streamoff untouched_from = StampsSoFar(stamps);
  session.Game().WaitUntil([] { return false; }, kUntouched);
  const std::vector<Shown> untouched = ReadStamps(stamps, untouched_from);
  const std::streamoff steered_from = StampsSoFar(stamps);
  const auto steering_ends = std::chrono::steady_clock::now() + kSteered;
  for (int key = 0; std::chrono::steady_clock::now() < steering_ends; ++key) {
    session.Press({key % 2 == 0 ? "Left" : "Right"});
    session.Game().WaitUntil([] { return false; }, kKeyEvery);
  }
  const std::vector<Shown> steered = ReadStamps(stamps, steered_from);
  session.Type("\x1b");
  AddSteps(untouched, figures);
  for (const auto* part : {&untouched, &steered}) {
    for (const Shown& s : *part) figures.latency_ms.push_back(s.present_ms - s.change_ms);
  }
  return !untouched.empty() && !steered.empty();
}

std::string Spread(std::vector<double> values) {
  if (values.empty()) return "-";
  std::sort(values.begin(), values.end());
  char text[96];
  std::snprintf(text, sizeof text, "%.2f ms (worst %.2f, n %zu)", values[values.size() / 2],
                values.back(), values.size());
  return text;
}

std::string Median(std::vector<double> values) {
  if (values.empty()) return "-";
  std::sort(values.begin(), values.end());
  char text[32];
  std::snprintf(text, sizeof text, "%.2f ms", values[values.size() / 2]);
  return text;
}

double LoadAverage() {
  std::ifstream file("/proc/loadavg");
  double load = 0;
  file >> load;
  return load;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: quintar_screen_timing_bench STAMPS_LIBRARY [NAME=PROGRAM...]\n";
    return 2;
  }
  const std::string stamps_library = std::filesystem::absolute(argv[1]).string();
  std::vector<std::pair<std::string, std::string>> programs = {{"this build", QUINTAR_BINARY}};
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    const auto equals = argument.find('=');
    programs.emplace_back(equals == std::string::npos ? argument : argument.substr(0, equals),
                          std::filesystem::absolute(argument.substr(equals + 1)).string());
  }
  if (!e2e::XDisplay::Available()) {
    std::cerr << "screen_timing_bench needs Xvfb and xdotool\n";
    return 1;
  }
  const double load_before = LoadAverage();
  std::vector<Figures> figures(programs.size());
  int failures = 0;
  for (int round = 0; round < kRounds; ++round) {
    for (std::size_t i = 0; i < programs.size(); ++i) {
      if (!MeasureOnce(programs[i].second, stamps_library, figures[i])) {
        std::cerr << programs[i].first << ": a run stopped before its figures\n";
        ++failures;
      }
    }
  }
  std::printf(
      "\nThe screen at level 1 under Xvfb, measured from outside, %d runs each taken in turn "
      "(load average %.1f before, %.1f after)\n\n"
      "| program | change to present | fall step on the screen | its error | the game's own "
      "step error | every interval on the screen against the game's |\n|---|---|---|---|---|---|\n",
      kRounds, load_before, LoadAverage());
  for (std::size_t i = 0; i < programs.size(); ++i) {
    std::printf("| %s | %s | %s | %s | %s | %s |\n", programs[i].first.c_str(),
                Spread(figures[i].latency_ms).c_str(), Median(figures[i].step_ms).c_str(),
                Spread(figures[i].step_error_ms).c_str(), Spread(figures[i].game_error_ms).c_str(),
                Spread(figures[i].shown_error_ms).c_str());
  }
  return failures == 0 ? 0 : 1;
}
