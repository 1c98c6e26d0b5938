// The world table's benchmark's records: games of 300 pieces by the autoplayer, each from a seed
// of its own (those the autoplayer lasts 300 pieces from), played from the seed's first draw as a
// game on a table seed is.
//
//   table_bench_records FOLDER COUNT
#include <cstdio>
#include <filesystem>
#include <string>

#include "long_game.h"

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "Usage: table_bench_records FOLDER COUNT\n");
    return 2;
  }
  constexpr std::uint32_t kPieces = 300;
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const int count = std::stoi(argv[2]);
  // The autoplayer does not last 300 pieces from every seed: those seeds are passed over.
  int made = 0;
  for (std::uint32_t seed = 1; made < count; ++seed) {
    if (seed > static_cast<std::uint32_t>(count) * 4) {
      std::fprintf(stderr, "only %d of %d seeds gave a game of %u pieces\n", made, count, kPieces);
      return 1;
    }
    const std::string file = (folder / (std::to_string(made + 1) + ".rec")).string();
    if (RecordLongGame(file, kPieces, seed) >= kPieces) ++made;
  }
  return 0;
}
