// Records a run: every game's start, the keys its polls read and its tally, written to the record
// file as each game's play is over, so that a run cut short keeps the games it finished.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/play_watch.h"
#include "platform/key_tap.h"
#include "record/game_record.h"

namespace record {

class Recorder : public PlayWatcher, public key_tap::Tap {
 public:
  // An empty `file_name` keeps the games in memory only.
  explicit Recorder(std::string file_name);

  void PlayStarts() override;
  void PlayOver() override;

  bool Poll(bool key_waiting) override;
  std::optional<std::uint8_t> KeyInstead() override;
  void Read(std::uint8_t key) override;

  const std::vector<GameRecord>& Games() const { return games_; }

 private:
  std::string file_name_;
  std::vector<GameRecord> games_;
  GameRecord playing_;
  std::uint64_t polls_ = 0;
  bool failed_ = false;  // said once
};

// True when `file_name` leads to the high-score file (by another name or link, or a hard link):
// a record written there would put its text in place of the table.
bool LeadsToTheHighScores(const std::string& file_name);

// 0 when `file_name` can be written as a record (nothing is made yet), or the errno value.
int CheckWritable(const std::string& file_name);

// The record's text in place of the file's contents, as a save puts the high scores in place; 0
// or the errno value.
int WriteRecordFile(const std::string& file_name, const std::string& text);

}  // namespace record
