#include "record/commands.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <variant>

#include "board/pieces.h"
#include "game/calibrate_speed.h"
#include "game/graphics_start.h"
#include "game/program.h"
#include "game_state.h"
#include "pacing/delay.h"
#include "pacing/tone.h"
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

constexpr int kRefused = 2;

// What the platform's entry point plays: it takes no arguments.
struct ReplayRequest {
  std::string file_name;
  std::size_t number = 1;
  GameRecord game;
};
ReplayRequest& TheReplay() {
  static ReplayRequest replay;
  return replay;
}

// The player's own keys do not steer a replay: they are looked at only for ESC, which ends it.
class WatchedPlayback : public Playback {
 public:
  using Playback::Playback;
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

int PlayReplay() {
  const ReplayRequest& replay = TheReplay();
  if (graphics::RegisterDriver() < 0) GraphicsFailure("EGA/VGA");
  ConsoleLine("Game " + std::to_string(replay.number) + " of " + replay.file_name + ": level " +
              std::to_string(replay.game.level) + ", preview " +
              (replay.game.preview ? "on" : "off") + ", sound " +
              (replay.game.sound ? "on" : "off") + ". ESC ends the replay.");
  CalibrateSpeed();
  InitPieceColours();
  OpenGraphics();
  WatchedPlayback playback(replay.game);
  std::optional<Outcome> outcome;
  try {
    outcome = PlayBack(replay.game, playback);
    // The game's own close: the pause and the two-tone jingle.
    Delay(Game.CalibrationUnits * 12);
    SoundedPause(456, Game.CalibrationUnits * 50);
    SoundedPause(228, Game.CalibrationUnits * 50);
  } catch (const quit::QuitRequest&) {
    speaker::NoSound();
  }
  graphics::Close();
  console::FreshLine();
  if (!outcome) {
    ConsoleLine("Replay ended at poll " + std::to_string(playback.Polls()) + ", " +
                TallyText({Game.Score, Game.PiecesPlaced, Game.RowsCleared}) + " by then.");
  } else if (outcome->parting) {
    ConsoleLine("Replay over: " + TallyText(outcome->reached) + "; the record says " +
                TallyText(replay.game.tally) + ", and parts from this game at poll " +
                std::to_string(*outcome->parting) + ".");
  } else {
    ConsoleLine("Replay over: " + TallyText(outcome->reached) + ", as recorded.");
  }
  return 0;
}

// kRefused, said on stderr, for a record file that must not or cannot be written; else 0.
int RefuseRecordFile(const std::string& file_name) {
  if (LeadsToTheHighScores(file_name)) {
    std::fprintf(stderr, "quintar: the record %s would take the place of the high scores in %s\n",
                 file_name.c_str(), files::kHighScoreFileName);
    return kRefused;
  }
  if (const int error = CheckWritable(file_name); error != 0) {
    std::fprintf(stderr, "quintar: the record %s cannot be written: %s\n", file_name.c_str(),
                 std::strerror(error));
    return kRefused;
  }
  return 0;
}

}  // namespace

int RunRecorded(const std::string& file_name) {
  static Recorder recorder(file_name);
  return RunRecordedBy(recorder, file_name);
}

int RunRecordedBy(Recorder& recorder, const std::string& file_name) {
  if (!file_name.empty()) {
    if (const int refused = RefuseRecordFile(file_name); refused != 0) return refused;
  }
  WatchPlay(&recorder);
  const int exit_code = platform::Run(RunQuintar);
  WatchPlay(nullptr);
  return exit_code;
}

int RunReplay(const std::string& file_name, std::size_t number) {
  auto read = ReadRecordFile(file_name);
  if (const auto* error = std::get_if<std::string>(&read)) {
    std::fprintf(stderr, "quintar: %s\n", error->c_str());
    return kRefused;
  }
  auto& games = std::get<std::vector<GameRecord>>(read);
  if (number > games.size()) {
    std::fprintf(stderr, "quintar: %s holds %zu game%s, not a game %zu\n", file_name.c_str(),
                 games.size(), games.size() == 1 ? "" : "s", number);
    return kRefused;
  }
  TheReplay() = {file_name, number, std::move(games[number - 1])};
  return platform::Run(PlayReplay);
}

}  // namespace record
