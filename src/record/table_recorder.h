// A run recorded for a table of results kept elsewhere: each game may be dealt from a seed the
// table hands out, so that no player picks a lucky one, and the games that entered a name are
// noted with it, for sending once the run is over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "record/recorder.h"
#include "short_string.h"

namespace record {

// Where the seeds come from.
class SeedDealer {
 public:
  virtual ~SeedDealer() = default;
  // The seed of the game about to start, or none: the game then plays on the run's own sequence.
  virtual std::optional<std::uint32_t> Deal() = 0;
};

// A recorded game whose score entered the high scores, with the name entered for it.
struct NamedGame {
  std::size_t game = 0;  // its index in the recorder's games
  ShortString<10> name;
};

class TableRecorder : public Recorder {
 public:
  TableRecorder(std::string file_name, SeedDealer& dealer);

  // A dealt seed starts the sequence anew and draws the first kind from it, so that the record
  // reads "random SEED 1" and "first" that draw.
  void PlayStarts() override;
  void PlayOver() override;
  void Counted() override;

  const std::vector<NamedGame>& Named() const { return named_; }

 private:
  SeedDealer& dealer_;
  std::vector<NamedGame> named_;
  bool recorded_ = false;  // the game being counted was recorded (a quit one is not)
};

}  // namespace record
