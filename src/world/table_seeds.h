// The seeds a world table deals to the games of a run, each with the token that lets the table
// know its own seed when the game comes back.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "record/table_recorder.h"

namespace world {

class TableSeeds : public record::SeedDealer {
 public:
  explicit TableSeeds(std::string address);

  // After a table that was not reached, or answered what is not a seed, the run asks no more: a
  // table that is away costs the player one wait at most.
  std::optional<std::uint32_t> Deal() override;

  // The token that came with `seed`, when the table dealt it.
  std::optional<std::string> Token(std::uint32_t seed) const;
  // Every seed dealt in this run, with its token.
  const std::map<std::uint32_t, std::string>& Tokens() const { return tokens_; }
  // Why the table dealt no seed, once it did not.
  const std::optional<std::string>& Failure() const { return failure_; }
  // True when the failure was that the table was not reached at all.
  bool NotReached() const { return not_reached_; }

 private:
  std::string address_;
  std::map<std::uint32_t, std::string> tokens_;
  std::optional<std::string> failure_;
  bool not_reached_ = false;
};

// The seed and token of a table's answer to a seed request, when it is one.
struct DealtSeed {
  std::uint32_t seed = 0;
  std::string token;
};
std::optional<DealtSeed> ReadDealtSeed(const std::string& body);

}  // namespace world
