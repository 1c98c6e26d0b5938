/*
 * Builds the surroundings of one test run, starts the game in them and plays it through terminal
 * and window. The constructor prepares directory, display and optional desktop in that order, then
 * Launch turns the options into environment variables and a GameProcess. Screenshots become Frames
 * in TryCapture, and the waiting steps poll them through WaitForFrame. WaitForWindow must have
 * stored the window before anything is captured or pressed. The functions at the end read cells,
 * the falling piece and the score back out of a Frame.
 */
#include "session.h"

#include <stdlib.h>
#include <sys/mount.h>

#include <thread>

#include "board/pieces.h"

namespace e2e {

TempDirectory::TempDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quintar-e2e-XXXXXX").string();
  // mkdtemp replaces the X's in the buffer itself, so path_ is taken from the pattern only
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
  path_ = pattern;
}

bool TempDirectory::MountSmallDisk(long bytes) {
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
  // The mount hides the directory under the new file system, so it has to happen before any file
  // is written there. The result is kept because the destructor must unmount only what was
  // mounted.
  mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
  return mounted_;
}

// The error_code overloads keep a failed clean-up from throwing out of the destructor. Unmounting
// comes first, since a mount point cannot be removed; MNT_DETACH lets it go even while something
// still uses it.
TempDirectory::~TempDirectory() {
  std::error_code ignored;
  // The small disk's files go with it.
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  // Whatever a test left read-only must still go.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

Session::Session(const SessionOptions& options) {
  if (options.directory) {
    directory_ = *options.directory;
  } else {
    own_directory_ = std::make_unique<TempDirectory>();
    directory_ = own_directory_->Path();
  }
  // A small disk is only mounted over a directory of the session's own. With a shared directory,
  // or when mounting fails, the constructor leaves game_ empty and Started() tells the test so.
  if (options.small_disk &&
      (!own_directory_ || !own_directory_->MountSmallDisk(*options.small_disk))) {
    return;
  }
  if (!XDisplay::Available()) {
    throw std::runtime_error("Xvfb and xdotool are needed: scripts/install-deps.sh test");
  }
  display_ = std::make_unique<XDisplay>(options.screen_width, options.screen_height);
  if (options.window_manager != WindowManager::kNone) {
    if (!XDisplay::WindowManagerAvailable(options.window_manager)) {
      throw std::runtime_error(std::string(NameOf(options.window_manager)) +
                               " is needed: scripts/install-deps.sh test");
    }
    // Its settings and files of its own, neither the user's nor in the game's directory.
    window_manager_home_ = std::make_unique<TempDirectory>();
    display_->StartWindowManager(options.window_manager, window_manager_home_->Path().string());
  }
  if (options.wayland || options.xwayland) {
    if (!XDisplay::WaylandCompositorAvailable() ||
        (options.xwayland && !XDisplay::XwaylandAvailable())) {
      throw std::runtime_error("weston and Xwayland are needed: scripts/install-deps.sh test");
    }
    // The compositor is started on the private display and its socket is named after it, so
    // display_ must exist by now. StartWaylandCompositor returns the name that the Xwayland
    // connection is opened with.
    wayland_runtime_ = std::make_unique<TempDirectory>();
    const std::string xwayland = display_->StartWaylandCompositor(
        wayland_runtime_->Path().string(), WaylandSocket(), options.xwayland);
    if (options.xwayland) xwayland_ = XDisplay::Connect(xwayland);
  }
  // Written after any small disk is mounted, so that the file lies on that disk, and before the
  // game starts.
  if (options.high_scores) WriteFileBytes(HighScorePath(), *options.high_scores);
  Launch(options);
}

void Session::Launch(const SessionOptions& options) {
  // The earlier GameProcess is destroyed before a new one is made, so two runs of one session
  // never overlap.
  game_.reset();
  LaunchOptions launch;
  launch.binary = options.binary;
  launch.arguments = options.arguments;
  launch.working_directory = directory_.string();
  // Copied first, so that the assignments below overwrite a player's variable of the same name.
  launch.environment = options.environment;
  if (wayland_runtime_) {
    launch.environment["XDG_RUNTIME_DIR"] = wayland_runtime_->Path().string();
    launch.environment["WAYLAND_DISPLAY"] = WaylandSocket();
  }
  // Xwayland comes first because wayland_runtime_ is set in that case too. On Wayland alone no
  // DISPLAY is set here and SDL is told its driver.
  if (xwayland_) {
    launch.environment["DISPLAY"] = xwayland_->Name();
  } else if (wayland_runtime_) {
    launch.environment["SDL_VIDEODRIVER"] = "wayland";
  } else {
    launch.environment["DISPLAY"] = display_->Name();
  }
  if (options.audio == Audio::kDiskFile) {
    const std::filesystem::path device = directory_ / "speaker.pipe";
    // The recorder is made before the game that plays into it, and a later Launch reuses it. With
    // kMachineDefault neither branch applies and no audio variable is set.
    if (!speaker_) speaker_ = std::make_unique<SpeakerRecorder>(device, directory_ / "speaker.raw");
    launch.environment["SDL_AUDIODRIVER"] = "disk";
    launch.environment["SDL_DISKAUDIOFILE"] = device.string();
  } else if (options.audio == Audio::kNone) {
    launch.environment["SDL_AUDIODRIVER"] = "dummy";
  }
  launch.file_size_limit = options.file_size_limit;
  launch.input = options.input;
  launch.output_to_pipe = options.output_to_pipe;
  launch.pipe_reader_gone_at_start = options.pipe_reader_gone_at_start;
  launch.closed_streams = options.closed_streams;
  launch.own_session = options.own_session;
  if (options.term) launch.environment["TERM"] = *options.term;
  if (options.render_driver) launch.environment["SDL_RENDER_DRIVER"] = *options.render_driver;
  if (!options.sanitizer_options.empty()) {
    launch.environment["ASAN_OPTIONS"] = options.sanitizer_options;
  }
  game_ = std::make_unique<GameProcess>(launch);
}

// The leading colon of the display name is cut off: ":42" gives "quintar-e2e-wayland42".
std::string Session::WaylandSocket() const {
  // Named after the display, so that no two tests' compositors share a name.
  return "quintar-e2e-wayland" + display_->Name().substr(1);
}

std::string Session::AudioPath() const {
  // Lets the recorder catch up first, so that whoever opens the file finds the sound played until
  // now.
  if (speaker_) speaker_->CatchUp();
  return (directory_ / "speaker.raw").string();
}

std::optional<std::uintmax_t> Session::SoundOnceAtRest() {
  std::uintmax_t before = std::filesystem::file_size(AudioPath());
  // 40 looks of 250 ms make the ten seconds. An open device would add about 22 kB between two
  // looks, so two equal sizes mean rest. The condition that never holds makes WaitUntil a pause
  // that still reads the terminal.
  for (int look = 0; look < 40; ++look) {
    game_->WaitUntil([] { return false; }, 250ms);
    const std::uintmax_t now = std::filesystem::file_size(AudioPath());
    if (now == before) return now;
    before = now;
  }
  return std::nullopt;
}

void Session::StartAtLevel(char level) {
  // A failed ASSERT leaves only this function; the calling test goes on unless it checks for the
  // failure itself.
  ASSERT_TRUE(game_->WaitForText(kLevelPrompt, 20s)) << game_->Text();
  game_->Type(std::string(1, level));
  WaitForWindow();
}

void Session::WaitForWindow() {
  const auto window = X().WaitForWindow(20s);
  ASSERT_TRUE(window.has_value()) << "no window\n" << game_->Text();
  window_ = *window;
}

// Screenshot, conversion to a Frame and the check of the picture can each fail. `problem` is
// written only then, so a caller's own text survives a success.
std::optional<Frame> Session::TryCapture(std::string& problem) {
  const auto image = X().Screenshot(window_);
  if (!image) {
    problem = "no screenshot of the window (" + X().Geometry(window_) + ")";
    return std::nullopt;
  }
  auto frame = FrameOf(*image);
  if (!frame) {
    problem = "the window (" + std::to_string(image->width) + " x " +
              std::to_string(image->height) + ") is smaller than the screen";
    return std::nullopt;
  }
  const std::string fault = PictureFault(*image, *frame);
  if (!fault.empty()) {
    problem = "at scale " + std::to_string(frame->scale) + ": " + fault;
    return std::nullopt;
  }
  return frame;
}

std::optional<Frame> Session::Capture() {
  std::string problem;
  auto frame = TryCapture(problem);
  if (!frame) ADD_FAILURE() << problem;
  return frame;
}

std::optional<Frame> Session::WaitForFrame(const std::function<bool(const Frame&)>& done,
                                           Milliseconds timeout, Steady steady) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::optional<Frame> previous;
  // Stands as the reason when each capture worked but `done` never held; a failed capture replaces
  // it.
  std::string problem = "the screen never showed it";
  while (std::chrono::steady_clock::now() < deadline) {
    auto frame = TryCapture(problem);
    if (frame) {
      // A steady frame needs an equal one just before it, so the first capture never suffices. A
      // failed capture leaves `previous` empty and the comparison starts over.
      const bool steady_enough = steady == Steady::kNo || (previous && *previous == *frame);
      if (steady_enough && done(*frame)) return frame;
    }
    previous = std::move(frame);
    // Keeps the terminal's output flowing while the test watches the window.
    game_->WaitUntil([] { return false; }, 15ms);
    // A game that has ended will not draw any more, so the wait fails at once with its output
    // instead of using up the timeout.
    if (!game_->Running()) {
      ADD_FAILURE() << "the game ended with code " << game_->End()->code << ":\n" << game_->Text();
      return std::nullopt;
    }
  }
  ADD_FAILURE() << "waited in vain for the screen: " << problem;
  return std::nullopt;
}

bool Session::WaitForFallingPiece(int cells, Milliseconds timeout) {
  return WaitForFrame(
             [&](const Frame& f) {
               const Field field = FieldOf(f);
               bool below_the_top = false;
               // Cells in rows 4 to 8 show that the piece has left its place of entry.
               for (std::size_t row = 4; row <= 8; ++row) {
                 for (const int colour : field[row]) below_the_top = below_the_top || colour != 0;
               }
               bool prompt = false;
               // Colour 14 in the 16 pixel rows of the prompt line means that a prompt is still
               // up. The scan stops at x 237, where the yellow wall begins.
               for (int y = 10; y < 26 && !prompt; ++y) {
                 for (int x = 0; x < 237 && !prompt; ++x) prompt = f.At(x, y) == 14;
               }
               return OccupiedCells(field) == cells && below_the_top && !prompt;
             },
             timeout, Steady::kNo)
      .has_value();
}

bool Session::WaitForPrompt(const std::string& prompt, Milliseconds timeout) {
  // The prompts are drawn over the game's last picture, whose left wall is yellow too.
  constexpr int kLeftWall = 237;
  return WaitForFrame([&](const Frame& f) { return ShowsText(f, 0, 10, prompt, 14, kLeftWall); },
                      timeout)
      .has_value();
}

// The level, ESC and the name go through the terminal, each after the screen shows that the game
// is ready for it.
void Session::PlayGameEndedAtOnce(const std::string& typed) {
  StartAtLevel('9');
  ASSERT_TRUE(WaitForFallingPiece());
  Type("\x1b");
  ASSERT_TRUE(WaitForFrame([](const Frame& f) { return ShowsText(f, 230, 70, "Your name?", 2); }));
  Type(typed);
  ASSERT_TRUE(WaitForPrompt("ANOTHER (Y/N)"));
}

void Session::Press(const std::vector<std::string>& keys) {
  EXPECT_TRUE(X().Keys(window_, keys)) << "xdotool failed";
}

// Each key waits for its own prompt, so that no answer reaches the wrong question. It returns
// after the last answer, without waiting for the new game's first piece.
void Session::AnotherGame(char level, bool show_next, bool sound) {
  ASSERT_TRUE(WaitForPrompt("ANOTHER (Y/N)"));
  Press({"y"});
  ASSERT_TRUE(WaitForPrompt("LEVEL (1-9)"));
  Press({std::string(1, level)});
  ASSERT_TRUE(WaitForPrompt("SHOW NEXT (Y/N)"));
  Press({show_next ? "y" : "n"});
  ASSERT_TRUE(WaitForPrompt("SOUND (Y/N)"));
  Press({sound ? "y" : "n"});
}

std::optional<ProcessEnd> Session::LeaveAndExit() {
  if (!WaitForPrompt("ANOTHER (Y/N)")) {
    ADD_FAILURE() << "no \"ANOTHER (Y/N)\"";
    return std::nullopt;
  }
  Press({"n"});
  if (!game_->WaitForText(kClosingPrompt, 20s)) {
    ADD_FAILURE() << "no closing prompt:\n" << game_->Text();
    return std::nullopt;
  }
  // The closing prompt is in the terminal, so Enter is typed there, as the carriage return that
  // the key sends, and not pressed in the window.
  Type("\r");
  return game_->WaitForExit(20s);
}

Table Session::FileTable() const {
  const auto bytes = ReadFileBytes(HighScorePath());
  return bytes ? Decode(*bytes) : Table{};
}

::testing::AssertionResult Session::TerminalRestored() const {
  const termios now = game_->TerminalMode();
  if (SameMode(now, game_->OriginalMode())) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "terminal mode " << DescribeMode(now) << ", was "
                                       << DescribeMode(game_->OriginalMode());
}

// The array is indexed by row and then column, while ProbeColour takes the column first.
Field FieldOf(const Frame& frame) {
  Field field{};
  for (int row = 0; row < 23; ++row) {
    for (int column = 0; column < 11; ++column) {
      field[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] =
          ProbeColour(frame, column, row);
    }
  }
  return field;
}

int OccupiedCells(const Field& field) {
  int cells = 0;
  for (const auto& row : field) {
    for (const int colour : row) cells += colour != 0 ? 1 : 0;
  }
  return cells;
}

std::string Picture(const Field& field) {
  std::string picture;
  for (const auto& row : field) {
    // The mask keeps the index within the 16 characters: colour 14 becomes 'E'.
    for (const int colour : row) picture += colour == 0 ? '.' : "0123456789ABCDEF"[colour & 15];
    picture += '\n';
  }
  return picture;
}

// `settled` must be the field without the falling piece. Anything but exactly five new cells gives
// nothing, as when the piece is only partly in view.
std::optional<PiecePlace> FallingPiece(const Field& now, const Field& settled) {
  std::vector<CellOffset> cells;
  int colour = 0;
  for (int row = 0; row < 23; ++row) {
    for (int column = 0; column < 11; ++column) {
      const int c = now[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
      if (c != 0 && settled[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] == 0) {
        cells.push_back({static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)});
        colour = c;
      }
    }
  }
  if (cells.size() != 5) return std::nullopt;
  for (int state = 1; state <= kLastPieceState; ++state) {
    const PieceStateShape& shape = kPieceStates[static_cast<std::size_t>(state)];
    // Unused states and those of another colour are skipped; the colour compared is that of the
    // last new cell found.
    if (shape.kind == 0 || kPieceKinds[static_cast<std::size_t>(shape.kind)].colour != colour) {
      continue;
    }
    // Both lists are in reading order, so the first cells belong together.
    const int column = cells[0].dx - shape.cells[0].dx;
    const int row = cells[0].dy - shape.cells[0].dy;
    bool match = true;
    for (std::size_t i = 0; i < 5 && match; ++i) {
      match = cells[i].dx == column + shape.cells[i].dx && cells[i].dy == row + shape.cells[i].dy;
    }
    if (match) return PiecePlace{state, column, row};
  }
  return std::nullopt;
}

// Reads up to twelve characters of 16 pixels, the third starting at x 62. The last ends at x 221,
// short of the wall.
std::optional<long> ScoreShown(const Frame& frame) {
  std::string text;
  for (int position = 0; position < 12; ++position) {
    const int x = 30 + 16 * position;
    bool blank = true;
    for (int py = 380; py < 396 && blank; ++py) {
      for (int px = x; px < x + 16 && blank; ++px) blank = frame.At(px, py) == 0;
    }
    // The first empty place ends the number.
    if (blank) break;
    std::optional<char> read;
    for (const char character : std::string_view("0123456789-")) {
      const std::string glyph(1, character);
      bool match = true;
      for (int py = 380; py < 396 && match; ++py) {
        for (int px = x; px < x + 16 && match; ++px) {
          // Both halves must hold: the glyph's pixels are exactly those of colour 7, and the rest
          // are 0. A pixel of any other colour makes the character unreadable, and then no score
          // is returned rather than part of one.
          match = TextPixel(glyph, x, 380, px, py) == (frame.At(px, py) == 7) &&
                  (frame.At(px, py) == 7 || frame.At(px, py) == 0);
        }
      }
      if (match) read = character;
    }
    if (!read) return std::nullopt;
    text += *read;
  }
  // No characters, or a minus sign without digits, is no number and must not reach stol, which
  // would throw.
  if (text.empty() || text == "-") return std::nullopt;
  return std::stol(text);
}

}  // namespace e2e
