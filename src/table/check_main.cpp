// quintar-table-check: the world table's check of one record, in a process of its own so that
// the server checks several at once (the game's state is one per process) and can stop one that
// runs past its time. The record comes on standard input; for each game one line goes out:
//
//   <first draw of its seed> <score> <pieces> <rows> <poll where it parts from the record, or ->
//
// The server has read the record already and refused what cannot be read; exit 2 says it could
// not be read here either.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "board/pieces.h"
#include "platform/rng.h"
#include "record/record_text.h"
#include "record/verify.h"

namespace {

// The kind a game's set-up draws first from a freshly seeded generator: what `first` must be
// for a game played on a seed the table handed out.
int FirstDraw(std::uint32_t seed) {
  rng::Seed(seed);
  return rng::Below(kLastPieceKind) + 1;
}

}  // namespace

int main() {
  const std::string text{std::istreambuf_iterator<char>(std::cin), {}};
  const auto read = record::Read(text);
  if (std::holds_alternative<record::ReadError>(read)) return record::kUnreadable;
  const auto& games = std::get<std::vector<record::GameRecord>>(read);
  std::vector<int> first_draws;
  for (const record::GameRecord& game : games) first_draws.push_back(FirstDraw(game.seed));
  const std::vector<record::Outcome> outcomes = record::PlayBackAll(games);
  for (std::size_t index = 0; index < games.size(); ++index) {
    const record::Outcome& outcome = outcomes[index];
    std::cout << first_draws[index] << ' ' << outcome.reached.score << ' ' << outcome.reached.pieces
              << ' ' << outcome.reached.rows << ' ';
    if (outcome.parting) {
      std::cout << *outcome.parting << '\n';
    } else {
      std::cout << "-\n";
    }
  }
  return std::cout.flush() ? 0 : 1;
}
