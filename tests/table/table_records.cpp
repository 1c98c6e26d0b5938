/*
 * Writes game records as text and edits finished ones. The tally comes from the checker program: a
 * record with zeros is piped through it, then written again with the numbers it prints. The
 * editing functions change only the text and run no checker.
 */
#include "table_records.h"

#include <cstdio>
#include <random>
#include <sstream>
#include <stdexcept>

#include "scratch_files.h"

namespace table_test {

int FirstDrawOf(std::uint32_t seed) {
  std::mt19937 generator(seed);
  const std::uint64_t span = std::uint64_t{1} << 32;
  for (;;) {
    const std::uint64_t drawn = generator();
    // 2^32 leaves 4 over when divided by 9, so draws of 4294967292 and up are drawn again to keep
    // the nine kinds equally likely; a draw of 13 gives 13 % 9 + 1 = 5.
    if (drawn < span - span % 9) return static_cast<int>(drawn % 9) + 1;
  }
}

namespace {

std::string RecordText(const RecordOptions& options, int first, const std::string& tally) {
  std::ostringstream text;
  text << "QUINTAR record 1 level " << options.level << " preview on sound off\n"
       << "random " << options.seed << " " << (options.table_seeded ? 1 : 2) << "\n"
       << "first " << first << "\n";
  if (options.ignored_key_at != 0) text << "keys " << options.ignored_key_at << " 120\n";
  text << "score " << tally << "\n";
  return text.str();
}

}  // namespace

std::string KeylessRecord(const RecordOptions& options) {
  const int first = FirstDrawOf(options.seed);
  // Played once with any tally: the checker says what the game came to.
  const ScratchFile file(RecordText(options, first, "0 pieces 0 rows 0"));
  const std::string command = std::string(QUINTAR_TABLE_CHECKER) + " < " + file.Path();
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("the checker cannot be run");
  int draw = 0;
  long score = 0;
  unsigned long pieces = 0;
  unsigned long rows = 0;
  const int read = std::fscanf(pipe, "%d %ld %lu %lu", &draw, &score, &pieces, &rows);
  pclose(pipe);
  if (read != 4) throw std::runtime_error("the checker gave no tally");
  return RecordText(options, first,
                    std::to_string(score) + " pieces " + std::to_string(pieces) + " rows " +
                        std::to_string(rows));
}

std::string WithIgnoredKey(const std::string& record, std::uint64_t poll) {
  // The + 1 steps past the newline that opens the match, so the outer find stops at the end of the
  // "first" line, not at its start.
  const std::size_t after_first = record.find('\n', record.find("\nfirst ") + 1) + 1;
  return record.substr(0, after_first) + "keys " + std::to_string(poll) + " 120\n" +
         record.substr(after_first);
}

std::string WithScore(const std::string& record, std::int32_t score) {
  // The old number runs from after "score " (6 characters) to the next space, so the pieces and
  // rows stay.
  const std::size_t line = record.rfind("score ");
  const std::size_t end = record.find(' ', line + 6);
  return record.substr(0, line + 6) + std::to_string(score) + record.substr(end);
}

}  // namespace table_test
