// Whole runs of the program on the test backend with the record options' parts in them: the
// prompts answered from a string, and the play watched by a PlayWatcher of the test's.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "../game/game_test_support.h"
#include "game/play_watch.h"
#include "headless/controls.h"
#include "platform/shared/key_buffer.h"

// The answers of a run whose games have these settings: the level at the prompt, after each game
// Enter (which ends a name entry and is ignored at "ANOTHER"), then the next game's settings or
// no, and the closing Enter. The first game plays with the preview and the sound on.
struct Settings {
  int level;
  bool preview = true;
  bool sound = true;
};

inline std::string AnswersFor(const std::vector<Settings>& games) {
  const auto yes_no = [](bool yes) { return yes ? 'Y' : 'N'; };
  std::string answers(1, static_cast<char>('0' + games.front().level));
  for (std::size_t game = 1; game <= games.size(); ++game) {
    answers += '\r';
    if (game == games.size()) {
      answers += 'N';
    } else {
      const Settings& next = games[game];
      answers +=
          {'Y', static_cast<char>('0' + next.level), yes_no(next.preview), yes_no(next.sound)};
    }
  }
  return answers + '\r';
}

// Answers every key read outside play that finds nothing waiting with the next answer, and
// before every key poll of a game's play types what `play_keys(game, poll)` gives (games and
// polls counted from 1).
class RunPlayer : public PlayWatcher {
 public:
  using PlayKeys = std::function<std::string(int game, std::uint64_t poll)>;

  RunPlayer(std::string answers, PlayWatcher& inner, PlayKeys play_keys = {})
      : answers_(std::move(answers)),
        inner_(inner),
        play_keys_(std::move(play_keys)),
        typist_([this] { Act(); }) {
    WatchPlay(this);
  }
  ~RunPlayer() override { WatchPlay(nullptr); }
  RunPlayer(const RunPlayer&) = delete;
  RunPlayer& operator=(const RunPlayer&) = delete;

  void PlayStarts() override {
    ++game_;
    polls_ = 0;
    playing_ = true;
    inner_.PlayStarts();
  }
  void PlayOver() override {
    playing_ = false;
    inner_.PlayOver();
  }
  void Counted() override { inner_.Counted(); }

 private:
  void Act() {
    const bool read = headless::KeyReads() != reads_seen_;
    reads_seen_ = headless::KeyReads();
    if (playing_) {
      if (!read && play_keys_) {
        for (const char key : play_keys_(game_, ++polls_)) {
          key_buffer::PushKey(static_cast<std::uint8_t>(key));
        }
      }
    } else if (read && key_buffer::Empty() && next_ < answers_.size()) {
      headless::PushKeys(answers_.substr(next_++, 1));
    }
  }

  std::string answers_;
  std::size_t next_ = 0;
  PlayWatcher& inner_;
  PlayKeys play_keys_;
  int game_ = 0;
  std::uint64_t polls_ = 0;
  bool playing_ = false;
  std::uint64_t reads_seen_ = 0;
  KeyboardHook typist_;
};
