
/*
 * Runs the whole program in-process against the headless backend and checks its console text, key
 * reads, pauses, tones, exit code and saved score table. ScriptedPlayer sits in the keyboard hook,
 * so its keys arrive from inside the game's own polls and reads, while PauseWatcher can request a
 * quit from inside a pause. Both must exist before the run starts, as must the clock and loop
 * speed that ProgramTest sets. Runs that end by leaving or by an error go through
 * process::RunToExitCode; the quit tests call RunQuintar directly and need it to return.
 */
#include "game/program.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "fixture.h"
#include "game_test_support.h"
#include "platform/process.h"
#include "platform/quit.h"
#include "platform/rng.h"
#include "platform/shared/key_buffer.h"
#include "save_retry_prompt.h"
#include "scores/high_scores.h"
#include "scratch_directory.h"

namespace {

using test_cases::PrintTo;

namespace fs = std::filesystem;
using namespace std::string_literals;

// A fixed clock makes the seed taken from it repeatable, so a test can work out the first piece in
// advance.
constexpr timer::TimeOfDay kStartTime{13, 5, 7, 42};
// The speed measurement runs its 15 ms loop until a fifth of a second has passed.
const std::vector<BusyRun> kMeasurement(14, BusyRun{3000, 2000});

// The runs of the measured loop, without the single passes that watch the clock between them.
std::vector<BusyRun> MeasuredRuns() {
  std::vector<BusyRun> runs = BusyRuns();
  // Only single passes are dropped. A pause of any other length stays in the list and breaks a
  // comparison with kMeasurement.
  std::erase_if(runs, [](const BusyRun& run) { return run == BusyRun{1, 2000}; });
  return runs;
}

// The whole program in a directory of its own, with the speed measurement at 1.5 hundredths.
class ProgramTest : public FreshGame {
 protected:
  void SetUp() override {
    FreshGame::SetUp();
    headless::SetTimeOfDay(kStartTime);
    // 15,000 microseconds over 6,000,000 iterations is 0.0025 each. The loop then needs 14 runs to
    // pass 200 ms, and CalibrationUnits becomes 930 / 1.5 = 620, the factor in the pause lengths
    // below.
    headless::SetMicrosecondsPerIteration(1.5 * 10000 / 6'000'000);
  }

  static bool TableSaved() { return fs::exists("QUINTAR.HIS"); }

  ScratchDirectory directory_;
};

// Without InTheFirstFallStep the player still ends each game with ESC. WhenOutOfAnswers quits at
// the first read that finds no key waiting once the answers are used up.
enum class Quitting { Never, WhenOutOfAnswers, InTheFirstFallStep };

// Plays the program: answers each key read that finds nothing waiting with the next key of
// `answers`, and presses ESC in the first fall step of every game. `watch` sees every key poll
// and read (true for a read) before the player acts.
class ScriptedPlayer {
 public:
  explicit ScriptedPlayer(std::string answers, Quitting quitting = Quitting::Never)
      : answers_(std::move(answers)), quitting_(quitting), typist_([this] { Act(); }) {}

  std::function<void(bool read)> watch;
  // Key reads counted up to the moment of the quit. If the final count is equal, the program read
  // no key afterwards.
  std::uint64_t reads_at_quit = 0;

 private:
  // Tells a fall step by the length of the latest busy call, as the hook gets no word of where the
  // game is. At level 1 that is (90 + 1) x 620 x 3 x 6 = 1,015,560 passes.
  static bool InAFallStep() {
    const std::vector<headless::BusyCall> calls = headless::BusyCalls();
    return headless::GraphicsOpen() && !Game.GameOver && !calls.empty() &&
           calls.back().passes == (Game.StepDelay + 1) * Game.CalibrationUnits * 3 * 6;
  }

  void Quit() {
    // A later call must not overwrite reads_at_quit, or reads made after the quit would go
    // unnoticed.
    if (quit::Requested()) return;
    reads_at_quit = headless::KeyReads();
    quit::Request();
  }

  void Act() {
    // The hook fires alike for polls and reads. Only a read raises the counter, so reads_seen_ has
    // to be brought up to date on every call.
    const bool read = headless::KeyReads() != reads_seen_;
    reads_seen_ = headless::KeyReads();
    // Runs before any key is pushed, so a watcher can still change what the program will find when
    // it acts on the answer.
    if (watch) watch(read);
    // Answers go in one at a time and only when the buffer is empty, so none is typed ahead into a
    // game or a later prompt.
    if (read && key_buffer::Empty()) {
      if (next_ < answers_.size()) {
        headless::PushKeys(answers_.substr(next_++, 1));
      } else if (quitting_ == Quitting::WhenOutOfAnswers) {
        Quit();
      }
    } else if (!read && InAFallStep()) {
      if (quitting_ == Quitting::InTheFirstFallStep) {
        Quit();
      } else {
        headless::PushKeys("\x1b");
      }
    }
  }

  std::string answers_;
  std::size_t next_ = 0;
  Quitting quitting_;
  std::uint64_t reads_seen_ = 0;
  // Declared last so that the other members are ready before the hook can call Act, and so that
  // the hook is removed before they are destroyed.
  KeyboardHook typist_;
};

const std::string kGreeting =
    "                                  Hello!\n\n"
    "               I'm QUINTAR, a game for very smart people.\n\n\n"
    "\n          You can use ARROW-keys, '7', '8', '9', SPACE (and ESC).\n\n\n\n";
const std::string kLoading = "\n                  Loading, loading, loading ... DONE\n";
const std::string kLevelPrompt = "\n\n\n                     WHAT'S YOUR LEVEL ? (1-9) >";

TEST_F(ProgramTest, StartsUpInOrderAndOpensTheGraphicsScreenLast) {
  headless::SetTimeOfDay(kStartTime);
  rng::SeedFromClock();
  // Draws from the same clock seed the program will use, which gives the kind, 1 to 9, that it
  // should draw first.
  const std::int16_t first_kind = static_cast<std::int16_t>(rng::Below(9) + 1);
  // A leftover count, to show that startup sets it back to 0.
  Game.GamesPlayed = 9;

  ScriptedPlayer player("1N\r");
  bool checked = false;
  player.watch = [&](bool read) {
    // Only the first read is the level prompt. The flag also proves after the run that these
    // checks took place.
    if (!read || checked) return;
    checked = true;
    // At the level prompt.
    EXPECT_EQ(headless::ConsoleText(), kGreeting + kLoading + kLevelPrompt);
    EXPECT_TRUE(Game.SoundOn);
    EXPECT_TRUE(Game.ShowNext);
    EXPECT_EQ(Game.HighScoreTable[1].Score, 90000) << "the built-in table, as no file exists";
    EXPECT_EQ(Game.CalibrationUnits, 620);
    EXPECT_EQ(Game.NextKind, first_kind) << "the first draw after the seed";
    EXPECT_EQ(Game.GamesPlayed, 0);
    EXPECT_EQ(Game.PieceColours[1], 4) << "piece colours filled in";
    EXPECT_EQ(Game.PieceColours[36], 9);
    EXPECT_EQ(headless::GraphicsOpens(), 0);
    EXPECT_EQ(MeasuredRuns(), kMeasurement) << "nothing but the measurement has paused yet";
  };
  EXPECT_EQ(process::RunToExitCode(RunQuintar), 0);
  EXPECT_TRUE(checked);
  EXPECT_EQ(headless::GraphicsOpens(), 1);
  EXPECT_EQ(Game.Level, 1);
}

// The five-byte file is closed at the end of its statement, so its content is on disk before the
// run. The greeting without the loading line then places the load between the two.
TEST_F(ProgramTest, ReadsTheTableBeforeMeasuringAndAfterTheGreeting) {
  // A table file that breaks off makes the load stop the program with error 100.
  { std::ofstream("QUINTAR.HIS") << "short"; }
  ScriptedPlayer player("");
  EXPECT_EQ(process::RunToExitCode(RunQuintar), 100);
  EXPECT_EQ(headless::ConsoleText(), kGreeting + "Runtime error 100 at LoadHighScores.\n");
  EXPECT_TRUE(headless::BusyCalls().empty()) << "no speed measurement yet";
}

// The console holds the error alone, without the greeting, so registration has to come first.
TEST_F(ProgramTest, ADriverThatCannotBeRegisteredEndsTheRunBeforeAnyOtherOutput) {
  headless::FailDriverRegistration(-2, "Graphics hardware not detected");
  ScriptedPlayer player("");
  EXPECT_EQ(process::RunToExitCode(RunQuintar), 1);
  EXPECT_EQ(headless::ConsoleText(), "EGA/VGA: Graphics hardware not detected\n");
  EXPECT_EQ(headless::KeyReads(), 0u);
  EXPECT_FALSE(TableSaved());
}

TEST_F(ProgramTest, AGraphicsScreenThatCannotOpenEndsTheRunSayingWhy) {
  headless::FailOpen(-3);
  ScriptedPlayer player("5");
  EXPECT_EQ(process::RunToExitCode(RunQuintar), 1);
  EXPECT_EQ(headless::ConsoleText(),
            kGreeting + kLoading + kLevelPrompt + "\nEGA/VGA: Graphics error -3\n");
  EXPECT_FALSE(headless::GraphicsOpen());
  EXPECT_FALSE(TableSaved());
}

// The s suffix keeps the zero byte inside the answers; a plain literal would end there and lose
// the arrow's second half and the Enter.
TEST_F(ProgramTest, LeavingSavesPrintsTheClosingLinesAndWaitsForEnter) {
  // After "N": the farewell, then Enter after a letter, ESC and the right arrow, which do not
  // count.
  ScriptedPlayer player("2Nx\x1b\0M\r"s);
  EXPECT_EQ(process::RunToExitCode(RunQuintar), 0);
  EXPECT_EQ(Game.LastKey, 13);
  // The right arrow takes two reads, 0 and then M, so x, ESC, 0, M and Enter make the five.
  EXPECT_EQ(headless::KeyReads(), 8u) << "level, ESC in the game, N, and five at the end";
  EXPECT_FALSE(headless::GraphicsOpen());
  EXPECT_TRUE(TableSaved());

  const std::string text = headless::ConsoleText();
  const std::string mail = "\nMail feedback to :   ";
  const std::size_t farewell = text.find("Thanks for playing QUINTAR!");
  const std::size_t closing = text.rfind(mail);
  ASSERT_NE(farewell, std::string::npos);
  ASSERT_NE(closing, std::string::npos);
  EXPECT_LT(farewell, closing);
  // The address is not compared, only required to be non-empty; the text after it must match
  // exactly.
  const std::size_t address_end = text.find('\n', closing + mail.size());
  EXPECT_GT(address_end, closing + mail.size()) << "an address follows";
  EXPECT_EQ(text.substr(address_end), "\n\n  PRESS ENTER \n");
  EXPECT_EQ(headless::ConsoleRuns().back().colour, 7);
}

TEST_F(ProgramTest, AnotherGameStartsAfreshButKeepsTheMeasurementAndTheNextPiece) {
  // Game 1 at level 1; then yes, level 3, no preview, no sound; game 2; then no.
  ScriptedPlayer player("1Y3nnN\r");
  std::int16_t next_kind_after_first_game = 0;
  bool second_game_seen = false;
  player.watch = [&](bool read) {
    // GamesPlayed turns 1 when the first game is over, so this catches the piece kept for game 2.
    // Kinds start at 1, which leaves 0 free to mean not yet taken.
    if (read && Game.GamesPlayed == 1 && next_kind_after_first_game == 0) {
      next_kind_after_first_game = Game.NextKind;
    }
    if (!read && Game.GamesPlayed == 1 && !Game.GameOver && !second_game_seen) {
      second_game_seen = true;
      // The first state of a kind has the kind's own number, so state and kind can be compared
      // directly.
      EXPECT_EQ(Game.PieceState, next_kind_after_first_game) << "the first piece of game 2";
      EXPECT_EQ(Game.StepDelay, 70);
      for (int y = 202; y < 218; ++y) {
        for (int x = 0; x < 96; ++x) ASSERT_EQ(screen::Pixel(x, y), 0) << "no caption";
      }
    }
  };
  EXPECT_EQ(process::RunToExitCode(RunQuintar), 0);
  EXPECT_TRUE(second_game_seen);
  EXPECT_EQ(Game.GamesPlayed, 2);
  EXPECT_EQ(headless::GraphicsOpens(), 1);
  int calibration_loops = 0;
  // Counted over both games: a second measurement would give 28 instead of 14.
  for (const BusyRun& run : BusyRuns()) calibration_loops += run == BusyRun{3000, 2000} ? 1 : 0;
  EXPECT_EQ(calibration_loops, static_cast<int>(kMeasurement.size())) << "one measurement per run";
  std::vector<int> tones_heard;
  for (const Tone& tone : Tones()) {
    // A tone of 0 hertz is silence. What remains is the landing thump and the two jingle tones of
    // game 1.
    if (tone.hertz != 0) tones_heard.push_back(tone.hertz);
  }
  EXPECT_EQ(tones_heard, (std::vector<int>{200, 456, 228})) << "game 2 is silent";
  EXPECT_NE(headless::ConsoleText().find("You played 2 games :-)"), std::string::npos);
}

struct QuitCase {
  const char* name;
  std::string answers;
  Quitting quitting;
  std::uint16_t games_played;
};

class QuitTest : public ProgramTest, public ::testing::WithParamInterface<QuitCase> {};

// The summary after a quit, checked against the run: it starts on a line of its own, and the
// games it counts and the last score it names are the run's.
void ExpectSummaryOfTheRun() {
  const std::string text = headless::ConsoleText();
  const std::size_t summary = text.find("Thanks for playing QUINTAR!");
  ASSERT_NE(summary, std::string::npos) << text;
  EXPECT_TRUE(summary == 0 || text[summary - 1] == '\n') << "glued to the line before:\n" << text;
  const std::string games = "You played " + std::to_string(Game.GamesPlayed) +
                            (Game.GamesPlayed == 1 ? " game. :-(" : " games :-)");
  EXPECT_NE(text.find(games), std::string::npos) << text;
  EXPECT_NE(text.find("The last score was " + std::to_string(Game.Score) + "."), std::string::npos)
      << text;
}

TEST_P(QuitTest, EndsTheRunAsLeavingDoesWithoutWaitingForEnter) {
  const QuitCase& c = GetParam();
  ScriptedPlayer player(c.answers, c.quitting);
  // Called directly, so a quit has to unwind back to here and return 0.
  EXPECT_EQ(RunQuintar(), 0);
  EXPECT_TRUE(quit::Requested());
  EXPECT_EQ(headless::KeyReads(), player.reads_at_quit) << "no key read after the quit";
  EXPECT_FALSE(headless::GraphicsOpen());
  EXPECT_TRUE(TableSaved());
  EXPECT_EQ(Game.GamesPlayed, c.games_played) << "a game quit in the middle counts";
  ExpectSummaryOfTheRun();
  EXPECT_TRUE(headless::ConsoleText().ends_with("\n  PRESS ENTER \n"));
  const std::vector<Tone> tones = Tones();
  // A quit at the first level prompt may leave no tones at all; otherwise the last event must be
  // the one that silences the sound.
  if (!tones.empty()) {
    EXPECT_EQ(tones.back().hertz, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, QuitTest,
    ::testing::Values(QuitCase{"AtTheLevelPrompt", "", Quitting::WhenOutOfAnswers, 0},
                      QuitCase{"DuringAGame", "4", Quitting::InTheFirstFallStep, 1},
                      QuitCase{"AtTheAfterGamePrompt", "4", Quitting::WhenOutOfAnswers, 1},
                      QuitCase{"AtTheLevelOfTheNextGame", "4Y", Quitting::WhenOutOfAnswers, 1},
                      QuitCase{"AtTheClosingPrompt", "4N", Quitting::WhenOutOfAnswers, 1}),
    CaseName{});

// A table that every score above 0 beats.
void WriteTableOfZeros() {
  Bytes zeros;
  for (int rank = 1; rank <= 10; ++rank) {
    // Each entry is a 10, ten characters of name and four zero bytes of score: 15 bytes, 150 for
    // the table.
    zeros.push_back(10);
    for (const char c : std::string_view("Zero......"))
      zeros.push_back(static_cast<std::uint8_t>(c));
    zeros.insert(zeros.end(), 4, 0);
  }
  WriteFileBytes("QUINTAR.HIS", zeros);
}

TEST_F(ProgramTest, QuittingDuringTheNameEntryKeepsTheNameTypedSoFar) {
  WriteTableOfZeros();
  // 1 picks the level, A and l go into the name, and the read for a third letter quits. The name
  // is stored filled up with dots to ten characters.
  ScriptedPlayer player("1Al", Quitting::WhenOutOfAnswers);
  EXPECT_EQ(RunQuintar(), 0);
  EXPECT_EQ(Game.GamesPlayed, 1);
  EXPECT_NE(headless::ConsoleText().find("You played 1 game. :-("), std::string::npos);

  // The entry is checked as loaded back from the file, which shows that the quit saved it.
  NewRun();
  LoadHighScores();
  EXPECT_EQ(Game.HighScoreTable[1].Name.View(), "Al........");
  EXPECT_EQ(Game.HighScoreTable[1].Score, 110 - 90 - 2) << "the bonus less the preview";
}

int SoundingTone() {
  const std::vector<Tone> tones = Tones();
  // Gives 0 both before the first tone and after one has been switched off.
  return tones.empty() ? 0 : tones.back().hertz;
}

// A pause of a level 1 game whose first piece is ended with ESC, told by its length in
// CalibrationUnits and the tone that sounds in it.
struct PauseCase {
  const char* name;
  // The hook sees this as units x 620 x 6 passes: the thump's 3 units are 11,160.
  std::int32_t units;
  // Needed beside the length, because both jingle tones last 50 units.
  int tone;
  std::int32_t score;  // the game's score at that moment
};

class QuitDuringAPauseTest : public ProgramTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(QuitDuringAPauseTest, EndsTheGameAsItStandsCountsItAndEntersItsScore) {
  const PauseCase& c = GetParam();
  WriteTableOfZeros();
  std::uint64_t reads_at_quit = 0;
  PauseWatcher watcher([&](std::int32_t passes) {
    // Only the first matching pause counts, and nothing before the graphics screen opens can
    // match.
    if (quit::Requested() || !headless::GraphicsOpen()) return;
    if (passes == c.units * Game.CalibrationUnits * 6 && SoundingTone() == c.tone) {
      reads_at_quit = headless::KeyReads();
      quit::Request();
    }
  });
  // Its ESC in the first fall step is what brings the game on to the landing and jingle pauses.
  // The two hooks take different arguments, so each keeps its own callback.
  ScriptedPlayer player("1");
  EXPECT_EQ(RunQuintar(), 0);
  ASSERT_TRUE(quit::Requested()) << "the pause never came";
  EXPECT_EQ(headless::KeyReads(), reads_at_quit) << "no name is asked for after the quit";
  EXPECT_FALSE(headless::GraphicsOpen());
  EXPECT_EQ(SoundingTone(), 0);
  EXPECT_EQ(Game.GamesPlayed, 1);
  EXPECT_EQ(Game.Score, c.score);
  ExpectSummaryOfTheRun();

  NewRun();
  LoadHighScores();
  if (c.score > 0) {
    EXPECT_EQ(Game.HighScoreTable[1].Name.View(), "..........") << "entered with no name typed";
    EXPECT_EQ(Game.HighScoreTable[1].Score, c.score);
    // The second entry is still 0, so the score was entered once.
    EXPECT_EQ(Game.HighScoreTable[2].Score, 0);
  } else {
    EXPECT_EQ(Game.HighScoreTable[1].Score, 0) << "a score that beats no entry is not entered";
  }
}

// The piece's pay of 18 is counted between the opening pause and the first fall step, so only the
// opening pause expects 0.
INSTANTIATE_TEST_SUITE_P(Pauses, QuitDuringAPauseTest,
                         ::testing::Values(PauseCase{"OpeningPause", 90, 0, 0},
                                           // Level 1: a fall step waits (90 + 1) x 3 units.
                                           PauseCase{"FirstFallStep", 273, 0, 110 - 90 - 2},
                                           PauseCase{"LandingThump", 3, 200, 110 - 90 - 2},
                                           PauseCase{"PauseBeforeTheJingle", 12, 0, 110 - 90 - 2},
                                           PauseCase{"HighJingleTone", 50, 456, 110 - 90 - 2},
                                           PauseCase{"LowJingleTone", 50, 228, 110 - 90 - 2}),
                         CaseName{});

TEST_F(ProgramTest, AQuitInTheSecondGameCountsBothGames) {
  // Game 1 ends with ESC; yes, level 1, preview and sound on; game 2 is quit in its opening
  // pause.
  PauseWatcher watcher([](std::int32_t passes) {
    // GamesPlayed is still 0 in the opening pause of game 1, so the same length of 334,800 passes
    // matches only in game 2.
    if (Game.GamesPlayed == 1 && passes == 90 * Game.CalibrationUnits * 6) quit::Request();
  });
  ScriptedPlayer player("1Y1yy");
  EXPECT_EQ(RunQuintar(), 0);
  EXPECT_EQ(Game.GamesPlayed, 2);
  EXPECT_EQ(Game.Score, 0) << "the second game had only begun";
  ExpectSummaryOfTheRun();
}

TEST_F(ProgramTest, TheSummaryFollowsARetriedSaveOnALineOfItsOwn) {
  // A directory in the file's place: the save asks again, and saves once it is moved away.
  fs::create_directory("QUINTAR.HIS");
  const std::string retry = kSaveRetryPrompt;
  ScriptedPlayer player("1NY\r");
  player.watch = [&](bool read) {
    // The watcher acts before the player types Y, so the directory is gone by the time the save is
    // tried again.
    if (read && headless::ConsoleText().ends_with(retry)) fs::remove("QUINTAR.HIS");
  };
  EXPECT_EQ(process::RunToExitCode(RunQuintar), 0);
  EXPECT_TRUE(fs::is_regular_file("QUINTAR.HIS"));
  EXPECT_NE(headless::ConsoleText().find(retry + "\nThanks for playing QUINTAR!\n"),
            std::string::npos)
      << headless::ConsoleText();
}

}  // namespace
