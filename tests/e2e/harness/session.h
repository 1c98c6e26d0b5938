// One run of the shipped program for a test: a fresh directory (the game keeps "QUINTAR.HIS" in
// its current directory), a private X server for its window, the program in a pseudo-terminal,
// and the steps a player takes through the prompts.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame.h"
#include "game_process.h"
#include "high_score_file.h"
#include "placement.h"
#include "save_retry_prompt.h"
#include "speaker_recorder.h"
#include "x_display.h"

namespace e2e {

// Sound into a file, as the machine has it, or no sound device at all.
enum class Audio { kDiskFile, kMachineDefault, kNone };

struct SessionOptions {
  std::string binary = QUINTAR_BINARY;
  std::vector<std::string> arguments;
  std::optional<Bytes> high_scores;  // written to QUINTAR.HIS before the start
  Audio audio = Audio::kDiskFile;
  std::optional<long> file_size_limit;
  std::optional<long> small_disk;  // the directory on a file system of this size
  // Another session's directory instead of a fresh one: two runs sharing one folder.
  std::optional<std::filesystem::path> directory;
  std::string sanitizer_options;  // added to ASAN_OPTIONS
  int screen_width = 1400;        // the window opens at scale 2 on this desktop
  int screen_height = 1100;
  WindowManager window_manager = WindowManager::kNone;  // a bare X session unless one is named
  // A Wayland desktop without Xwayland (weston nested on the display), and the game on it alone:
  // SDL's Wayland driver, no DISPLAY.
  bool wayland = false;
  // The same desktop with an X server for X programs (Xwayland), as desktops have it today: the
  // game gets both displays and SDL takes the X one, weston its window manager. The session's X()
  // is then Xwayland's.
  bool xwayland = false;
  std::optional<std::string> input;  // see LaunchOptions
  bool output_to_pipe = false;
  bool pipe_reader_gone_at_start = false;
  std::vector<int> closed_streams;  // see LaunchOptions
  bool own_session = false;
  std::optional<std::string> term;  // TERM, xterm unless given
  // SDL_RENDER_DRIVER, a player's own choice of renderer; unset, the game chooses.
  std::optional<std::string> render_driver;
  // More of the player's environment (a locale, say); the settings above win over these.
  std::map<std::string, std::string> environment;
};

// A start with this "QUINTAR.HIS" in the directory.
inline SessionOptions WithFile(Bytes high_scores) {
  SessionOptions options;
  options.high_scores = std::move(high_scores);
  return options;
}

// The texts of the program, as the player reads them.
inline constexpr const char* kLevelPrompt = "WHAT'S YOUR LEVEL ? (1-9) >";
inline constexpr const char* kLevelPromptLine = "                     WHAT'S YOUR LEVEL ? (1-9) >";
// The terminal from the start to the first level prompt: the greeting and the speed measurement.
inline constexpr const char* kGreeting =
    "                                  Hello!\n"
    "\n"
    "               I'm QUINTAR, a game for very smart people.\n"
    "\n"
    "\n"
    "\n"
    "          You can use ARROW-keys, '7', '8', '9', SPACE (and ESC).\n"
    "\n"
    "\n"
    "\n"
    "\n"
    "                  Loading, loading, loading ... DONE\n"
    "\n"
    "\n"
    "\n"
    "                     WHAT'S YOUR LEVEL ? (1-9) >";
static_assert(std::string_view(kGreeting).ends_with(kLevelPromptLine));
inline constexpr const char* kClosingPrompt = "  PRESS ENTER ";

// A fresh empty directory, removed with everything in it afterwards.
class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;
  const std::filesystem::path& Path() const { return path_; }

  // Puts a file system of this many bytes in the directory's place (as root, where mounting is
  // allowed); false when it cannot be done here.
  bool MountSmallDisk(long bytes);

 private:
  std::filesystem::path path_;
  bool mounted_ = false;
};

class Session {
 public:
  explicit Session(const SessionOptions& options = {});

  GameProcess& Game() { return *game_; }
  XDisplay& X() { return xwayland_ ? *xwayland_ : *display_; }
  // The X server the test started (Xvfb), on which a Wayland desktop shows as a window.
  XDisplay& Screen() { return *display_; }
  const std::filesystem::path& Directory() const { return directory_; }
  // False when the options asked for a small disk that this machine cannot give.
  bool Started() const { return game_ != nullptr; }
  std::string HighScorePath() const { return (directory_ / "QUINTAR.HIS").string(); }
  // The sound recorded so far (44100 Hz, s16, mono; speaker_recording.h).
  std::string AudioPath() const;
  // Its size in bytes once it has stopped growing, the sound device at rest: an open device
  // writes 88 kB a second, silence or not. Nothing when it still grows after ten seconds.
  std::optional<std::uintmax_t> SoundOnceAtRest();

  // Starts the program in the environment of the options; the earlier run must have ended.
  void Launch(const SessionOptions& options);

  // Answers the level prompt and waits for the window.
  void StartAtLevel(char level);
  // Waits for the window, after a level was given some other way.
  void WaitForWindow();
  unsigned long Window() const { return window_; }

  // The screen as the window shows it now; fails the test when the picture breaks its rules.
  std::optional<Frame> Capture();
  // The same, with the reason instead of a failure: while the window opens or changes size a
  // screenshot may fail or show a picture not yet presented.
  std::optional<Frame> TryCapture(std::string& problem);
  // Captures until `done` holds for a frame; a steady one stayed the same for two captures in a
  // row, so that no drawing was half done in it.
  enum class Steady { kYes, kNo };
  std::optional<Frame> WaitForFrame(const std::function<bool(const Frame&)>& done,
                                    Milliseconds timeout = 15s, Steady steady = Steady::kYes);
  // The falling piece, once it has come down at least a row: from then on keys steer it (the
  // keys typed before it entered are thrown away); `cells` counts every cell in the well.
  bool WaitForFallingPiece(int cells = 5, Milliseconds timeout = 20s);
  // A prompt of the graphics screen, drawn in yellow at the top left.
  bool WaitForPrompt(const std::string& prompt, Milliseconds timeout = 15s);
  // A game at level 9 ended by ESC at its first piece, its score entered as `typed` (the bytes
  // the terminal sends, Enter included): it ends at "ANOTHER (Y/N)".
  void PlayGameEndedAtOnce(const std::string& typed);

  // Typed into the terminal.
  void Type(const std::string& keys) { game_->Type(keys); }
  // Pressed in the window.
  void Press(const std::vector<std::string>& keys);

  // The after-game prompts answered for another game, through the window.
  void AnotherGame(char level, bool show_next, bool sound);
  // "N" at "ANOTHER (Y/N)", then the summary and Enter at the closing prompt; the exit code.
  std::optional<ProcessEnd> LeaveAndExit();
  // The table in the file now.
  Table FileTable() const;

  // The terminal is in the mode it had before the program started.
  ::testing::AssertionResult TerminalRestored() const;

 private:
  std::unique_ptr<TempDirectory> own_directory_;
  std::filesystem::path directory_;
  std::unique_ptr<TempDirectory> window_manager_home_;
  std::unique_ptr<TempDirectory> wayland_runtime_;
  std::unique_ptr<XDisplay> display_;
  std::unique_ptr<XDisplay> xwayland_;
  std::unique_ptr<SpeakerRecorder> speaker_;
  std::unique_ptr<GameProcess> game_;
  unsigned long window_ = 0;

  std::string WaylandSocket() const;
};

Field FieldOf(const Frame& frame);
int OccupiedCells(const Field& field);
// The well as text, a digit or letter per colour and '.' per empty cell, for failure messages.
std::string Picture(const Field& field);

// The cells of `now` that `settled` does not have, as a piece of the catalogue, if they form one.
std::optional<PiecePlace> FallingPiece(const Field& now, const Field& settled);

// The score drawn left of the well, in light grey at (30, 380), when it is a readable number.
std::optional<long> ScoreShown(const Frame& frame);

}  // namespace e2e
