// Every way out of the real program: Ctrl+C, SIGTERM, SIGHUP, SIGUSR1, SIGALRM, the window's close
// button, the window destroyed by another client and the X server dropping the game's connection or
// ending, at the console prompts, during play, just after a game, during name entry and at the
// prompts between and after games, and a terminal that goes away. A quit ends the run as leaving
// does: a game in the middle ends as ESC would have ended it and counts, the table is saved with
// every game's entry, the summary (on a line of its own) agrees with the file, the exit code is 0
// without waiting for Enter, and the terminal is in its own mode again. Ctrl+Z suspends the game
// with the terminal given back and `fg` resumes it in raw mode; where no shell could resume it, the
// game goes on.
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "case_name.h"
#include "console_texts.h"
#include "session.h"
#include "speaker_recording.h"

namespace e2e {
namespace {

using test_cases::PrintTo;

enum class Way {
  kCtrlC,
  kTerminate,
  kHangUp,
  kUserSignal,  // SIGUSR1, as another program may send it
  kAlarm,       // SIGALRM, as a timer sends it
  kCloseWindow,
  kDestroyWindow,  // another client destroys it, as `xdotool windowclose` does
  kKillWindow,     // the X server drops the game's connection, as xkill does
  kEndXServer
};
enum class Phase {
  kLevelPrompt,
  kPlay,
  kJustEnded,  // ESC, then a quit once the game's jingle sounds
  kNameEntry,
  kAnotherPrompt,
  kClosingPrompt,
  kSaveRetry
};

struct ExitCase {
  const char* name;
  Way way;
  Phase phase;
  WindowManager window_manager = WindowManager::kNone;
};

void Quit(Session& session, Way way) {
  switch (way) {
    case Way::kCtrlC:
      session.Type("\x03");
      break;
    case Way::kTerminate:
      session.Game().Signal(SIGTERM);
      break;
    case Way::kHangUp:
      session.Game().Signal(SIGHUP);
      break;
    case Way::kUserSignal:
      session.Game().Signal(SIGUSR1);
      break;
    case Way::kAlarm:
      session.Game().Signal(SIGALRM);
      break;
    case Way::kCloseWindow:
      session.X().RequestClose(session.Window());
      break;
    case Way::kDestroyWindow:
      session.X().DestroyWindow(session.Window());
      break;
    case Way::kKillWindow:
      ASSERT_TRUE(session.X().KillClientOf(session.Window()));
      break;
    case Way::kEndXServer:
      session.X().EndServer();
      break;
  }
}

// What a game's first piece pays with the preview on: 110 less the step delay, less twice the
// level. Either is more than any entry of the low table.
constexpr std::int32_t kFirstPieceAtLevel1 = 110 - 90 - 2 * 1;
constexpr std::int32_t kFirstPieceAtLevel9 = 110 - 10 - 2 * 9;

// Level 9, ESC at the first piece: the game ends with what that piece paid.
void PlayShortGame(Session& session) {
  ASSERT_TRUE(session.WaitForFallingPiece());
  session.Type("\x1b");
}

bool WaitForNameEntry(Session& session) {
  return session.WaitForFrame([](const Frame& f) { return ShowsText(f, 230, 70, "Your name?", 2); })
      .has_value();
}

// The jingles the recording holds so far: the first of their two tones, which starts once the
// game is over.
std::size_t JinglesHeard(const Session& session) {
  const std::vector<Tone> tones = TonesIn(session.AudioPath());
  return static_cast<std::size_t>(std::count_if(tones.begin(), tones.end(), [](const Tone& tone) {
    return std::abs(tone.hertz - 456) <= 456 * 0.03;
  }));
}

class ExitTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitTest, QuitEndsTheRunCleanlyAndKeepsEveryGame) {
  const ExitCase& exit = GetParam();
  SessionOptions options = WithFile(Encode(LowTable()));
  options.window_manager = exit.window_manager;
  Session session(options);
  if (exit.phase == Phase::kSaveRetry) ::chmod(session.HighScorePath().c_str(), 0444);
  Table expected = LowTable();
  int expected_code = 0;
  bool summary = true;
  int games = 1;
  long last_score = kFirstPieceAtLevel9;

  if (exit.phase == Phase::kLevelPrompt) {
    ASSERT_TRUE(session.Game().WaitForText(kLevelPrompt, 20s));
    games = 0;
    last_score = 0;
  } else {
    session.StartAtLevel('9');
    PlayShortGame(session);
    ASSERT_TRUE(WaitForNameEntry(session));
    session.Type("Ann\r");
    if (exit.phase != Phase::kSaveRetry) {
      expected = WithResult(expected, {"Ann.......", kFirstPieceAtLevel9});
    }
    ASSERT_TRUE(session.WaitForPrompt("ANOTHER (Y/N)"));
    switch (exit.phase) {
      // A game quit before its high-score check is entered with no name, at the score it ended
      // with.
      case Phase::kPlay:
        // At level 1 the first piece takes some 16 s to come down the well: the quit comes while
        // it falls, before a second piece has paid.
        session.AnotherGame('1', true, true);
        ASSERT_TRUE(session.WaitForFallingPiece());
        games = 2;
        last_score = kFirstPieceAtLevel1;
        expected = WithResult(expected, {"..........", kFirstPieceAtLevel1});
        break;
      case Phase::kJustEnded: {
        const std::size_t jingles = JinglesHeard(session);
        session.AnotherGame('9', true, true);
        PlayShortGame(session);
        // The quit comes once the jingle sounds: the game is over. It finds the jingle going on,
        // or on a slow machine the name entry just begun with nothing typed: either way no name.
        ASSERT_TRUE(session.Game().WaitUntil([&] { return JinglesHeard(session) > jingles; }, 20s))
            << Describe(TonesIn(session.AudioPath()));
        games = 2;
        expected = WithResult(expected, {"..........", kFirstPieceAtLevel9});
        break;
      }
      case Phase::kNameEntry:
        session.AnotherGame('9', true, true);
        PlayShortGame(session);
        ASSERT_TRUE(WaitForNameEntry(session));
        session.Type("Bo");
        ASSERT_TRUE(session.WaitForFrame(
            // The field is drawn again over the old one, so its underscores stay under the letters.
            [](const Frame& f) { return ShowsText(f, 230, 100, "Bo", 2, 230); }));
        // What was typed is the name; an equal score ranks below the earlier one.
        expected = WithResult(expected, {"Bo........", kFirstPieceAtLevel9});
        games = 2;
        break;
      case Phase::kClosingPrompt:
        session.Press({"n"});
        ASSERT_TRUE(session.Game().WaitForText(kClosingPrompt, 20s));
        break;
      case Phase::kSaveRetry:
        session.Press({"n"});
        ASSERT_TRUE(session.Game().WaitForText(kSaveRetryPrompt, 20s));
        // A quit at the retry prompt answers it "N": the run ends without saving or summary.
        expected_code = 1;
        summary = false;
        break;
      default:
        break;
    }
  }

  Quit(session, exit.way);
  const auto end = session.Game().WaitForExit(20s);
  ASSERT_TRUE(end.has_value()) << "still running after the quit:\n" << session.Game().Text();
  EXPECT_TRUE(end->exited) << "killed by signal " << end->code;
  EXPECT_EQ(end->code, expected_code) << session.Game().Text();
  EXPECT_TRUE(session.TerminalRestored());
  const std::string text = session.Game().Text();
  const std::size_t thanks = text.find("Thanks for playing QUINTAR!");
  EXPECT_EQ(thanks != std::string::npos, summary) << text;
  if (summary && thanks != std::string::npos) {
    EXPECT_EQ(text[thanks - 1], '\n') << "the summary starts on a line of its own:\n" << text;
    EXPECT_NE(text.find(kClosingPrompt), std::string::npos) << text;
    EXPECT_NE(text.find(Summary(games, last_score, expected)), std::string::npos) << text;
  }
  EXPECT_EQ(session.FileTable(), expected);
}

std::vector<ExitCase> AllExits() {
  const std::pair<const char*, Way> ways[] = {{"CtrlC", Way::kCtrlC},
                                              {"Sigterm", Way::kTerminate},
                                              {"Sighup", Way::kHangUp},
                                              {"Sigusr1", Way::kUserSignal},
                                              {"Sigalrm", Way::kAlarm},
                                              {"WindowClose", Way::kCloseWindow},
                                              {"WindowDestroyed", Way::kDestroyWindow},
                                              {"WindowKill", Way::kKillWindow},
                                              {"XServerEnd", Way::kEndXServer}};
  const std::pair<const char*, Phase> phases[] = {
      {"AtLevelPrompt", Phase::kLevelPrompt},       {"DuringPlay", Phase::kPlay},
      {"JustAfterTheGameEnded", Phase::kJustEnded}, {"DuringNameEntry", Phase::kNameEntry},
      {"AtAnotherPrompt", Phase::kAnotherPrompt},   {"AtClosingPrompt", Phase::kClosingPrompt},
      {"AtSaveRetryPrompt", Phase::kSaveRetry}};
  static std::vector<std::string> names;
  std::vector<ExitCase> cases;
  for (const auto& [way_name, way] : ways) {
    for (const auto& [phase_name, phase] : phases) {
      // The window is open only between the level prompt and the end of the last game.
      const bool window_open = phase == Phase::kPlay || phase == Phase::kJustEnded ||
                               phase == Phase::kNameEntry || phase == Phase::kAnotherPrompt;
      const bool through_x =
          way == Way::kCloseWindow || way == Way::kDestroyWindow || way == Way::kKillWindow;
      if (through_x && !window_open) continue;
      // The server ending while the game plays, the worst moment to lose the picture.
      if (way == Way::kEndXServer && phase != Phase::kPlay) continue;
      // Any signal that would end the game is a quit as SIGTERM is: two moments each.
      if (way == Way::kUserSignal && phase != Phase::kLevelPrompt && phase != Phase::kPlay) {
        continue;
      }
      if (way == Way::kAlarm && phase != Phase::kNameEntry && phase != Phase::kAnotherPrompt) {
        continue;
      }
      names.push_back(std::string(way_name) + phase_name);
      cases.push_back({nullptr, way, phase});
      // What a window manager does with the window may change what its loss leaves (the end of
      // a window another client destroyed waits on events that some of them never send): each
      // way through X again under each, while the game plays.
      if (!through_x || phase != Phase::kPlay) continue;
      for (const auto& [manager_name, manager] : kWindowManagers) {
        names.push_back(std::string(way_name) + phase_name + "Under" + manager_name);
        cases.push_back({nullptr, way, phase, manager});
      }
    }
  }
  for (std::size_t i = 0; i < cases.size(); ++i) cases[i].name = names[i].c_str();
  return cases;
}

INSTANTIATE_TEST_SUITE_P(WaysOut, ExitTest, ::testing::ValuesIn(AllExits()), CaseName{});

// The X server gone while the game waits at the level prompt, before its window: the level typed
// finds no display, and a signal finds SDL's end on a dead connection. Either way the run ends as
// a quit with no game played.
enum class AfterTheDisplay { kLevelKey, kCtrlC };

void PrintTo(AfterTheDisplay after, std::ostream* out) {
  *out << (after == AfterTheDisplay::kLevelKey ? "LevelKey" : "CtrlC");
}

class DisplayGoneTest : public ::testing::TestWithParam<AfterTheDisplay> {};

TEST_P(DisplayGoneTest, BeforeTheWindowOpensEndsTheRunAsAQuit) {
  Session session(WithFile(Encode(LowTable())));
  ASSERT_TRUE(session.Game().WaitForText(kLevelPrompt, 20s));
  session.X().EndServer();
  session.Type(GetParam() == AfterTheDisplay::kLevelKey ? "5" : "\x03");
  const auto end = session.Game().WaitForExit(20s);
  ASSERT_TRUE(end.has_value()) << "still running:\n" << session.Game().Text();
  EXPECT_TRUE(end->exited) << "killed by signal " << end->code;
  EXPECT_EQ(end->code, 0) << session.Game().Text();
  EXPECT_NE(session.Game().Text().find("Thanks for playing QUINTAR!"), std::string::npos)
      << session.Game().Text();
  EXPECT_TRUE(session.TerminalRestored());
  EXPECT_EQ(session.FileTable(), LowTable());
}

INSTANTIATE_TEST_SUITE_P(AtTheLevelPrompt, DisplayGoneTest,
                         ::testing::Values(AfterTheDisplay::kLevelKey, AfterTheDisplay::kCtrlC),
                         ::testing::PrintToStringParamName());

// A fault ends the game as it would, but the terminal is the player's again first.
TEST(FaultSignalTest, EndsTheGameAsItWouldWithTheTerminalRestored) {
  Session session(WithFile(Encode(LowTable())));
  session.StartAtLevel('1');
  ASSERT_TRUE(session.WaitForFallingPiece());
  session.Game().Signal(SIGABRT);
  const auto end = session.Game().WaitForExit(20s);
  ASSERT_TRUE(end.has_value()) << "still running after the fault";
  EXPECT_FALSE(end->exited);
  EXPECT_EQ(end->code, SIGABRT);
  EXPECT_TRUE(session.TerminalRestored());
}

enum class GoneDuring { kPlay, kNameEntry };

void PrintTo(GoneDuring during, std::ostream* out) {
  *out << (during == GoneDuring::kPlay ? "Play" : "NameEntry");
}

class TerminalGoneTest : public ::testing::TestWithParam<GoneDuring> {};

// The terminal window closed, the connection dropped: nothing can be read from the terminal or
// written to it any more. The run ends as a quit, with every game saved, and no error.
TEST_P(TerminalGoneTest, EndsTheRunAsAQuitWithExitCode0) {
  Session session(WithFile(Encode(LowTable())));
  // At level 1 the first piece takes some 16 s to come down the well: the terminal goes while it
  // falls, before a second piece has paid.
  session.StartAtLevel('1');
  ASSERT_TRUE(session.WaitForFallingPiece());
  // The game in play ends where it stands and is entered without a name.
  Table expected = WithResult(LowTable(), {"..........", kFirstPieceAtLevel1});
  if (GetParam() == GoneDuring::kNameEntry) {
    session.Type("\x1b");
    ASSERT_TRUE(WaitForNameEntry(session));
    session.Type("Bo");
    ASSERT_TRUE(
        session.WaitForFrame([](const Frame& f) { return ShowsText(f, 230, 100, "Bo", 2, 230); }));
    expected = WithResult(LowTable(), {"Bo........", kFirstPieceAtLevel1});
  }
  session.Game().HangUp();
  const auto end = session.Game().WaitForExit(20s);
  ASSERT_TRUE(end.has_value()) << "still running after the hang-up";
  EXPECT_TRUE(end->exited) << "killed by signal " << end->code;
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(session.FileTable(), expected);
}

INSTANTIATE_TEST_SUITE_P(HangUp, TerminalGoneTest,
                         ::testing::Values(GoneDuring::kPlay, GoneDuring::kNameEntry),
                         ::testing::PrintToStringParamName());

TEST(SuspendTest, CtrlZGivesTheTerminalBackAndFgResumesTheGameInRawMode) {
  Session session;
  session.StartAtLevel('1');
  ASSERT_TRUE(session.WaitForFallingPiece());
  const termios playing = session.Game().TerminalMode();
  ASSERT_FALSE(SameMode(playing, session.Game().OriginalMode()));
  session.Type("\x1a");
  ASSERT_TRUE(session.Game().WaitForStop(10s)) << "Ctrl+Z did not stop the game";
  EXPECT_TRUE(session.TerminalRestored()) << "while stopped";

  session.Game().Signal(SIGCONT);
  ASSERT_TRUE(session.Game().WaitForContinue(10s));
  ASSERT_TRUE(session.Game().WaitUntil(
      [&] { return SameMode(session.Game().TerminalMode(), playing); }, 5s))
      << "after fg: " << DescribeMode(session.Game().TerminalMode()) << ", playing "
      << DescribeMode(playing);
  // Still the same game, still under control.
  session.Type("\x1b");
  const auto end = session.LeaveAndExit();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 0);
  EXPECT_TRUE(session.TerminalRestored());
}

// Started as its terminal's own command, the game has no shell that could continue it: Ctrl+Z
// gives the terminal back for a moment and the game goes on, never stopped for good.
TEST(SuspendTest, CtrlZInATerminalOfTheGamesOwnDoesNotStopIt) {
  SessionOptions options;
  options.own_session = true;
  Session session(options);
  session.StartAtLevel('1');
  ASSERT_TRUE(session.WaitForFallingPiece());
  session.Type("\x1a");
  session.Type("\x1b");
  const auto end = session.LeaveAndExit();
  ASSERT_TRUE(end.has_value()) << (session.Game().WaitForStop(0ms) ? "stopped" : "not ended");
  EXPECT_EQ(end->code, 0);
  EXPECT_TRUE(session.TerminalRestored());
}

}  // namespace
}  // namespace e2e
