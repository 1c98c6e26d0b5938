// Lets the play of each game be recorded or checked: a watcher hears when a game's set-up is
// about to start, when its last piece is done (before the closing jingle and the high-score
// check), and when it has been counted, its name entered if it earned a rank.
#pragma once

class PlayWatcher {
 public:
  virtual ~PlayWatcher() = default;
  virtual void PlayStarts() = 0;
  // Not heard for a game that a quit ended.
  virtual void PlayOver() = 0;
  // Heard for every game, a quit one too; Game.Qualified says whether it entered a name.
  virtual void Counted() {}
};

// One watcher at a time; nullptr takes it away.
void WatchPlay(PlayWatcher* watcher);

void PlayStarts();
void PlayOver();
void GameCounted();
