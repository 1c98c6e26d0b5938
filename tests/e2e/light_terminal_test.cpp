// The console in a terminal whose own colours are dark text on white, as xterm's and urxvt's are
// by default: tmux, told so by its window style, keeps every cell's colours, and its capture of
// the pane gives them back. The game's texts stand on black; what the shell writes after the game
// has the terminal's own colours again.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "session.h"

namespace e2e {
namespace {

// One cell of the pane: its character and its colours as SGR numbers, 0 for the terminal's own.
struct Cell {
  char32_t character = U' ';
  int foreground = 0;
  int background = 0;
};
using Row = std::vector<Cell>;

// The pane's rows from tmux's capture with escapes (`capture-pane -e`), which names a colour
// where it changes, also across line ends.
std::vector<Row> ParseCapture(const std::string& capture) {
  std::vector<Row> rows(1);
  int foreground = 0;
  int background = 0;
  for (std::size_t i = 0; i < capture.size();) {
    const unsigned char byte = static_cast<unsigned char>(capture[i]);
    if (byte == '\x1b' && i + 1 < capture.size() && capture[i + 1] == '[') {
      const std::size_t end = capture.find_first_of("ABCDEFGHJKSTfmhlr", i + 2);
      if (end == std::string::npos) break;
      if (capture[end] == 'm') {
        std::vector<int> numbers{0};
        for (std::size_t j = i + 2; j < end; ++j) {
          if (capture[j] == ';') {
            numbers.push_back(0);
          } else {
            numbers.back() = numbers.back() * 10 + (capture[j] - '0');
          }
        }
        for (const int n : numbers) {
          if (n == 0) foreground = background = 0;
          if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) foreground = n;
          if (n == 39) foreground = 0;
          if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107)) background = n;
          if (n == 49) background = 0;
        }
      }
      i = end + 1;
    } else if (byte == '\n') {
      rows.emplace_back();
      ++i;
    } else {
      // The game's texts here are ASCII; a UTF-8 sequence counts as one cell.
      std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
      rows.back().push_back({byte < 0x80 ? char32_t{byte} : U'?', foreground, background});
      i += length;
    }
  }
  return rows;
}

std::string TextOf(const Row& row) {
  std::string text;
  for (const Cell& cell : row)
    text += cell.character < 0x80 ? static_cast<char>(cell.character) : '?';
  return text;
}

// A tmux server of the test's own, on a socket in a scratch folder: one pane of 80 x 25 in a
// light terminal's colours, kept after its program ended so that it can still be read.
class LightTerminal {
 public:
  explicit LightTerminal(const std::filesystem::path& folder)
      : socket_(folder / "tmux.socket"), config_(folder / "tmux.conf") {
    std::ofstream(config_) << "set -g window-style fg=black,bg=white\n"
                              "set -g remain-on-exit on\n"
                              "set -g history-limit 200\n";
  }
  ~LightTerminal() { Run("kill-server 2>/dev/null"); }
  LightTerminal(const LightTerminal&) = delete;
  LightTerminal& operator=(const LightTerminal&) = delete;

  // `command` runs in the pane through the shell, in `directory`.
  void Start(const std::string& command, const std::filesystem::path& directory) {
    Run("new-session -d -x 80 -y 25 -c '" + directory.string() +
        "' -e SDL_VIDEODRIVER=dummy -e SDL_AUDIODRIVER=dummy -e LANG=C.UTF-8 -e TERM=xterm '" +
        command + "'");
  }
  void SendKeys(const std::string& keys) { Run("send-keys " + keys); }
  // The pane with its history, colours named.
  std::string Capture() { return Run("capture-pane -p -e -S -"); }

  bool WaitFor(const std::string& text, Milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      if (Run("capture-pane -p -S -").find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

 private:
  std::string Run(const std::string& arguments) {
    const std::string command =
        "tmux -S '" + socket_.string() + "' -f '" + config_.string() + "' " + arguments;
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
    std::string out;
    if (!pipe) return out;
    char buffer[4096];
    for (std::size_t got = 0; (got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) {
      out.append(buffer, got);
    }
    return out;
  }

  std::filesystem::path socket_;
  std::filesystem::path config_;
};

// The colours of the cells of `text` on the first row that holds it.
struct Shown {
  const char* text;
  int foreground;
  int background;
};

TEST(LightTerminalTest, TheConsoleStandsOnBlackAndLeavesTheTerminalItsOwnColours) {
  TempDirectory folder;
  const std::filesystem::path directory = folder.Path() / "game";
  std::filesystem::create_directory(directory);
  LightTerminal terminal(folder.Path());
  terminal.Start(std::string(QUINTAR_BINARY) + "; echo AFTER THE GAME", directory);
  ASSERT_TRUE(terminal.WaitFor(kLevelPrompt, 30s)) << terminal.Capture();
  // Ctrl+C at the level prompt: the summary and the closing lines, and the game has ended.
  terminal.SendKeys("C-c");
  ASSERT_TRUE(terminal.WaitFor("AFTER THE GAME", 30s)) << terminal.Capture();

  const std::vector<Row> rows = ParseCapture(terminal.Capture());
  const auto find = [&rows](const std::string& text) -> std::pair<const Row*, std::size_t> {
    for (const Row& row : rows) {
      if (const std::size_t at = TextOf(row).find(text); at != std::string::npos) return {&row, at};
    }
    return {nullptr, 0};
  };
  constexpr int kBlack = 40;
  const Shown shown[] = {
      {"Hello!", 91, kBlack},
      {"Loading, loading", 37, kBlack},
      {"WHAT'S YOUR LEVEL", 37, kBlack},
      {"Thanks for playing", 37, kBlack},
      {"Bo Landsky", 93, kBlack},
      {"Corvid", 32, kBlack},
      {"Mail feedback to", 37, kBlack},
      {"PRESS ENTER", 37, kBlack},
      {"AFTER THE GAME", 0, 0},
  };
  for (const Shown& expected : shown) {
    SCOPED_TRACE(expected.text);
    const auto [row, at] = find(expected.text);
    ASSERT_NE(row, nullptr) << terminal.Capture();
    for (std::size_t i = at; i < at + std::string(expected.text).size(); ++i) {
      EXPECT_EQ((*row)[i].foreground, expected.foreground) << "column " << i;
      EXPECT_EQ((*row)[i].background, expected.background) << "column " << i;
    }
  }
  // Every cell the game wrote, its indents among them, stands on black.
  const auto [last, unused] = find("PRESS ENTER");
  for (const Row& row : rows) {
    for (const Cell& cell : row) EXPECT_EQ(cell.background, kBlack) << "'" << TextOf(row) << "'";
    if (&row == last) break;
  }
}

}  // namespace
}  // namespace e2e
