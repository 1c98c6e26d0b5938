/*
 * Adds two things to the recorder: a game may start from a dealt seed, and a finished game is
 * paired with the name entered for it.
 */
#include "record/table_recorder.h"

#include <utility>

#include "board/spawn.h"
#include "game_state.h"
#include "platform/rng.h"

namespace record {

TableRecorder::TableRecorder(std::string file_name, SeedDealer& dealer)
    : Recorder(std::move(file_name)), dealer_(dealer) {}

void TableRecorder::PlayStarts() {
  recorded_ = false;
  if (const auto seed = dealer_.Deal()) {
    rng::Seed(*seed);
    DrawNextKind();
  }
  // Last, since it copies the generator's state and the next kind into the record.
  Recorder::PlayStarts();
}

void TableRecorder::PlayOver() {
  Recorder::PlayOver();
  recorded_ = true;
}

void TableRecorder::Counted() {
  // Nothing typed leaves the name all full stops: no name was entered.
  const HighScoreEntry& entry = Game.HighScoreTable[Game.HighScoreRank];
  const bool typed = entry.Name.View().find_first_not_of('.') != std::string_view::npos;
  // The game just recorded is the last one kept, hence size minus one.
  if (recorded_ && Game.Qualified && typed) named_.push_back({Games().size() - 1, entry.Name});
  recorded_ = false;
}

}  // namespace record
