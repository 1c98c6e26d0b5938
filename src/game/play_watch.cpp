/*
 * Forwards game events to the one registered watcher, which is not owned here; with none set,
 * nothing happens.
 */
#include "game/play_watch.h"

namespace {

PlayWatcher*& Watcher() {
  static PlayWatcher* watcher = nullptr;
  return watcher;
}

}  // namespace

void WatchPlay(PlayWatcher* watcher) {
  Watcher() = watcher;
}

void PlayStarts() {
  if (Watcher()) Watcher()->PlayStarts();
}

void PlayOver() {
  if (Watcher()) Watcher()->PlayOver();
}

void GameCounted() {
  if (Watcher()) Watcher()->Counted();
}
