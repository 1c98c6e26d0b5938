// How soon what the game draws is on the screen and what it sounds is heard, measured from
// outside: each program named runs on a private X server with screen_stamps.cpp preloaded and its
// sound going to SDL's disk driver, at level 1 first untouched (the fall steps alone, and a
// landing) and then with a key that shifts the piece every fifth of a second, then at level 9
// untouched to its end (a landing every two seconds or less). From the stamps: the time from the
// first change of the screen to the end of the present that shows it; each fall step's interval
// on the screen against the interval the game meant (the median of the game's own steps), and
// the game's own steps against it; every interval between two presents against the game's own
// between the changes they show; and the time from each landing to its thump's first sample,
// with the device opened for it and open already. The programs are taken in turn, so that a busy
// machine weighs on each alike.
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
constexpr auto kQuickGame = 16s;
constexpr int kRounds = 2;

struct Shown {
  double change_ms = 0;
  double present_ms = 0;
};

struct Stamps {
  std::vector<Shown> shown;
  std::vector<double> opens_ms;   // the sound device opened
  std::vector<double> sounds_ms;  // a sound's first sample after silence
};

// How far the stamps go now: the game holds the file open, so it is read from a place on
// rather than removed.
std::streamoff StampsSoFar(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : static_cast<std::streamoff>(size);
}

// The stamps from `from` on: each present with the first change after the one before it
// (presents that showed no change the game made, repaints, are left out), and the sounds.
Stamps ReadStamps(const std::filesystem::path& path, std::streamoff from) {
  std::ifstream file(path);
  file.seekg(from);
  Stamps stamps;
  std::string what;
  long long nanoseconds = 0;
  double change = -1;
  while (file >> what >> nanoseconds) {
    const double ms = static_cast<double>(nanoseconds) / 1e6;
    if (what == "change" && change < 0) change = ms;
    if (what == "present" && change >= 0) {
      stamps.shown.push_back({change, ms});
      change = -1;
    }
    if (what == "open") stamps.opens_ms.push_back(ms);
    if (what == "sound") stamps.sounds_ms.push_back(ms);
  }
  return stamps;
}

struct Figures {
  std::vector<double> latency_ms;       // change to present, fall steps
  std::vector<double> key_latency_ms;   // change to present, steered
  std::vector<double> step_ms;          // fall steps on the screen
  std::vector<double> step_error_ms;    // fall steps on the screen against the step meant
  std::vector<double> game_error_ms;    // the game's own fall steps against the step meant
  std::vector<double> shown_error_ms;   // every interval on the screen against the game's own
  std::vector<double> thump_opened_ms;  // landing to thump, the device opened for it
  std::vector<double> thump_open_ms;    // landing to thump, the device open already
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

double MedianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// Untouched, the game's changes come a step apart, and a landing's a step and its thump apart: it
// landed a step after the change before, and asked for the thump then. Each landing's delay to
// the first sound after it, by whether the device opened for it.
void AddThumps(const Stamps& stamps, Figures& figures) {
  std::vector<double> changes;
  for (const Shown& shown : stamps.shown) changes.push_back(shown.change_ms);
  std::vector<double> steps;
  for (std::size_t i = 1; i < changes.size(); ++i) steps.push_back(changes[i] - changes[i - 1]);
  const double step = MedianOf(steps);
  for (std::size_t i = 1; i < changes.size(); ++i) {
    const double over = steps[i - 1] - step;
    if (over < kFallStepBand || over > 5 * kFallStepBand) continue;
    const double landing = changes[i - 1] + step;
    const auto sound = std::lower_bound(stamps.sounds_ms.begin(), stamps.sounds_ms.end(), landing);
    if (sound == stamps.sounds_ms.end() || *sound - landing > 100) continue;
    const bool opened =
        std::any_of(stamps.opens_ms.begin(), stamps.opens_ms.end(),
                    [&](double open) { return open >= landing - 1 && open < *sound; });
    (opened ? figures.thump_opened_ms : figures.thump_open_ms).push_back(*sound - landing);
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
  const Stamps untouched = ReadStamps(stamps, untouched_from);
  const std::streamoff steered_from = StampsSoFar(stamps);
  const auto steering_ends = std::chrono::steady_clock::now() + kSteered;
  for (int key = 0; std::chrono::steady_clock::now() < steering_ends; ++key) {
    session.Press({key % 2 == 0 ? "Left" : "Right"});
    session.Game().WaitUntil([] { return false; }, kKeyEvery);
  }
  const Stamps steered = ReadStamps(stamps, steered_from);
  AddSteps(untouched.shown, figures);
  AddThumps(untouched, figures);
  for (const Shown& s : untouched.shown) figures.latency_ms.push_back(s.present_ms - s.change_ms);
  for (const Shown& s : steered.shown) figures.key_latency_ms.push_back(s.present_ms - s.change_ms);
  // Level 9 untouched to its end: a piece lands every two seconds or less, while the device is
  // still open from the thump before.
  session.Press({"Escape"});
  session.AnotherGame('9', true, true);
  if (!session.WaitForFallingPiece()) return false;
  const std::streamoff quick_from = StampsSoFar(stamps);
  session.Game().WaitUntil([] { return false; }, kQuickGame);
  AddThumps(ReadStamps(stamps, quick_from), figures);
  return !untouched.shown.empty() && !steered.shown.empty();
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
      "\nThe screen and the speaker under Xvfb, measured from outside, %d runs each taken in turn "
      "(load average %.1f before, %.1f after)\n\n"
      "| program | change to present, untouched | steered | fall step on the screen | its error | "
      "the game's own "
      "step error | every interval on the screen against the game's | landing to thump, the device "
      "opened for it | open already |\n|---|---|---|---|---|---|---|---|---|\n",
      kRounds, load_before, LoadAverage());
  for (std::size_t i = 0; i < programs.size(); ++i) {
    std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", programs[i].first.c_str(),
                Spread(figures[i].latency_ms).c_str(), Spread(figures[i].key_latency_ms).c_str(),
                Median(figures[i].step_ms).c_str(), Spread(figures[i].step_error_ms).c_str(),
                Spread(figures[i].game_error_ms).c_str(), Spread(figures[i].shown_error_ms).c_str(),
                Spread(figures[i].thump_opened_ms).c_str(),
                Spread(figures[i].thump_open_ms).c_str());
  }
  return failures == 0 ? 0 : 1;
}
