/*
 * Runs the game with its play recorded, or plays one recorded game back on the screen. What can be
 * refused (the record's name, its contents, the game's number) is checked before platform::Run is
 * called, with the reason on stderr. A recorded run hangs a Recorder on the play through
 * WatchPlay; a replay feeds the chosen game's keys through a WatchedPlayback and then tells how
 * the result compares with the record.
 */
#include "record/commands.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <variant>

#include "board/pieces.h"
#include "exit_code.h"
#include "game/calibrate_speed.h"
#include "game/end_of_game.h"
#include "game/graphics_start.h"
#include "game/program.h"
#include "game_state.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/key_tap.h"
#include "platform/keyboard.h"
#include "platform/quit.h"
#include "platform/run.h"
#include "platform/speaker.h"
#include "record/playback.h"
#include "record/record_file.h"
#include "record/record_text.h"
#include "record/recorder.h"

namespace record {
namespace {

// The player's own keys do not steer a replay: they are looked at only for ESC, which ends it.
class WatchedPlayback : public Playback {
 public:
  using Playback::Playback;
  // Takes the waiting keys one after another until none is left, so that an ESC typed behind other
  // keys is found at this same poll; the others are dropped.
  bool Poll(bool key_waiting) override {
    while (key_waiting) {
      const auto key = key_tap::PlayersKey();
      if (!key) break;
      if (*key == keyboard::kEscape) quit::Request();
    }
    return Playback::Poll(key_waiting);
  }
};

void ConsoleLine(const std::string& text) {
  console::Write(text);
  console::EndLine();
}

int PlayReplay(const std::string& file_name, std::size_t number, const GameRecord& game) {
  if (graphics::RegisterDriver() < 0) GraphicsFailure("EGA/VGA");
  ConsoleLine("Game " + std::to_string(number) + " of " + file_name + ": level " +
              std::to_string(game.level) + ", preview " + (game.preview ? "on" : "off") +
              ", sound " + (game.sound ? "on" : "off") + ". ESC ends the replay.");
  CalibrateSpeed();
  InitPieceColours();
  OpenGraphics();
  WatchedPlayback playback(game);
  // Stays empty when a quit leaves PlayBack by its exception. A quit during the closing jingle
  // finds it already set, so the finished game is still reported in full.
  std::optional<Outcome> outcome;
  try {
    outcome = PlayBack(game, playback);
    ClosingJingle();
  } catch (const quit::QuitRequest&) {
    speaker::NoSound();
  }
  graphics::Close();
  console::FreshLine();
  // No Outcome came back, so the figures are read from Game as the quit left it.
  if (!outcome) {
    ConsoleLine("Replay ended at poll " + std::to_string(playback.Polls()) + ", " +
                TallyText({Game.Score, Game.PiecesPlaced, Game.RowsCleared}) + " by then.");
  } else if (outcome->parting) {
    ConsoleLine("Replay over: " + TallyText(outcome->reached) + "; the record says " +
                TallyText(game.tally) + ", and parts from this game at poll " +
                std::to_string(*outcome->parting) + ".");
  } else {
    ConsoleLine("Replay over: " + TallyText(outcome->reached) + ", as recorded.");
  }
  return 0;
}

// kExitRefused, said on stderr, for a record file that must not or cannot be written; else 0.
int RefuseRecordFile(const std::string& file_name) {
  if (LeadsToTheHighScores(file_name)) {
    std::fprintf(stderr, "quintar: the record %s would take the place of the high scores in %s\n",
                 file_name.c_str(), files::kHighScoreFileName);
    return kExitRefused;
  }
  if (const int error = CheckWritable(file_name); error != 0) {
    std::fprintf(stderr, "quintar: the record %s cannot be written: %s\n", file_name.c_str(),
                 std::strerror(error));
    return kExitRefused;
  }
  return 0;
}

}  // namespace

int RunRecorded(const std::string& file_name) {
  Recorder recorder(file_name);
  return RunRecordedBy(recorder, file_name);
}

int RunRecordedBy(Recorder& recorder, const std::string& file_name) {
  // An empty name stands for a recorder without a file, with nothing to check.
  if (!file_name.empty()) {
    if (const int refused = RefuseRecordFile(file_name); refused != 0) return refused;
  }
  WatchPlay(&recorder);
  const int exit_code = platform::Run(RunQuintar);
  // Cleared before returning, since RunRecorded's recorder is a local that is gone soon after.
  WatchPlay(nullptr);
  return exit_code;
}

int RunReplay(const std::string& file_name, std::size_t number) {
  auto read = ReadRecordFile(file_name);
  if (const auto* error = std::get_if<std::string>(&read)) {
    std::fprintf(stderr, "quintar: %s\n", error->c_str());
    return kExitRefused;
  }
  const auto& games = std::get<std::vector<GameRecord>>(read);
  // Games are counted from 1: of 3 games, number 3 is games[2] and number 4 is refused.
  if (number > games.size()) {
    std::fprintf(stderr, "quintar: %s holds %zu game%s, not a game %zu\n", file_name.c_str(),
                 games.size(), games.size() == 1 ? "" : "s", number);
    return kExitRefused;
  }
  // A reference into `read`, which must therefore stay alive until platform::Run has returned.
  const GameRecord& game = games[number - 1];
  return platform::Run([&] { return PlayReplay(file_name, number, game); });
}

}  // namespace record
