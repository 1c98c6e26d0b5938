#include "record/recorder.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>
#include <utility>
#include <vector>

#include "game_state.h"
#include "platform/files.h"
#include "platform/rng.h"
#include "record/record_text.h"

namespace record {

Recorder::Recorder(std::string file_name) : file_name_(std::move(file_name)) {}

void Recorder::PlayStarts() {
  const rng::State random = rng::Current();
  playing_ = GameRecord{};
  playing_.level = Game.Level;
  playing_.preview = Game.ShowNext;
  playing_.sound = Game.SoundOn;
  playing_.seed = random.seed;
  playing_.draws = random.draws;
  playing_.first_piece = Game.NextKind;
  polls_ = 0;
  key_tap::Attach(this);
}

void Recorder::PlayOver() {
  key_tap::Attach(nullptr);
  playing_.tally = {Game.Score, Game.PiecesPlaced, Game.RowsCleared};
  games_.push_back(std::move(playing_));
  if (file_name_.empty()) return;
  // The run goes on without its record rather than lose its scores to it.
  if (const int error = WriteRecordFile(file_name_, Write(games_)); error != 0 && !failed_) {
    failed_ = true;
    std::fprintf(stderr, "quintar: the record %s could not be written: %s\n", file_name_.c_str(),
                 std::strerror(error));
  }
}

bool Recorder::Poll(bool key_waiting) {
  ++polls_;
  return key_waiting;
}

std::optional<std::uint8_t> Recorder::KeyInstead() {
  return std::nullopt;
}

void Recorder::Read(std::uint8_t key) {
  std::vector<KeyPoll>& polls = playing_.polls;
  if (polls.empty() || polls.back().poll != polls_) polls.push_back({polls_, {}});
  polls.back().keys.push_back(key);
}

namespace {

// Where a save of `name` would write: its links followed one by one, as the save follows them, to
// the file they end at, made or still to be made; the folders on the way resolved.
std::filesystem::path WhereWritten(const std::string& name, std::error_code& unknown) {
  namespace fs = std::filesystem;
  constexpr int kMostLinks = 40;  // as many as the system follows
  fs::path path = fs::absolute(name, unknown);
  for (int links = 0; !unknown && links < kMostLinks; ++links) {
    if (!fs::is_symlink(fs::symlink_status(path, unknown))) break;
    const fs::path target = fs::read_symlink(path, unknown);
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return fs::weakly_canonical(path, unknown).lexically_normal();
}

}  // namespace

bool LeadsToTheHighScores(const std::string& file_name) {
  namespace fs = std::filesystem;
  std::error_code unknown;
  if (fs::equivalent(file_name, files::kHighScoreFileName, unknown)) return true;
  // Neither file may be there yet: where the two names would make the same file.
  const fs::path record = WhereWritten(file_name, unknown);
  if (unknown) return false;
  const fs::path high_scores = WhereWritten(files::kHighScoreFileName, unknown);
  return !unknown && record == high_scores;
}

int CheckWritable(const std::string& file_name) {
  return files::CheckSave(file_name);
}

int WriteRecordFile(const std::string& file_name, const std::string& text) {
  // A record file that another run made meanwhile is replaced: a run's record is its own.
  return files::Save(file_name, 0,
                     [&](std::span<const std::uint8_t>) {
                       return std::vector<std::uint8_t>(text.begin(), text.end());
                     })
      .error;
}

}  // namespace record
