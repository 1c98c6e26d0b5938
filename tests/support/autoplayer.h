// A player that keeps a game going for as long as it is asked to: each new piece is turned and
// shifted to where it leaves the well lowest and with the fewest covered gaps, then dropped.
// It reads the well from the screen as the game does. Used to make long and telling recorded
// games on the test backend.
#pragma once

#include <cstdint>
#include <string>

class AutoPlayer {
 public:
  struct Aims {
    // The player presses ESC as this piece falls; 0 plays until a piece is blocked.
    std::uint32_t pieces = 0;
    // Keeps the rightmost column open and fills it with an upright bar only once four rows wait
    // for it: the clearing of four rows at once.
    bool four_rows = false;
  };

  explicit AutoPlayer(Aims aims) : aims_(aims) {}

  // The keys to type before this key poll of the game's play: the plan for a piece at the first
  // poll of its fall, nothing at the others.
  std::string AtPoll();

 private:
  std::string Plan() const;

  Aims aims_;
  std::uint32_t pieces_seen_ = 0;
  int polls_since_spawn_ = 0;
};
