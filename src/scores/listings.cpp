/*
 * Prints the ten results of the run's table in two places, the graphics screen and the console,
 * with the same line format for both. The table and the game's counters are read from the shared
 * Game state, so a save that merges the table has to come before the farewell for its result to
 * show.
 */
#include "scores/listings.h"

#include <string>
#include <string_view>

#include "decimal.h"
#include "game_state.h"
#include "platform/caller.h"
#include "platform/colours.h"
#include "platform/console.h"
#include "platform/screen.h"

namespace {

// "Name  12345": the name as stored, never more than its ten bytes.
std::string ListingLine(const HighScoreEntry& entry) {
  std::string line(entry.Name.View());
  line += "  ";
  line += DecimalText(entry.Score).View();
  return line;
}

// A failure is reported at the listing routine that wrote the line.
void WriteLine(std::string_view text, process::Caller where = process::Caller::Here()) {
  console::Write(text, where);
  console::EndLine(where);
}

}  // namespace

void ShowHighScores() {
  screen::Clear();
  for (int rank = 1; rank <= kHighScoreRanks; ++rank) {
    // The player's own rank stands out in green; a rank outside 1 to 10 highlights no line.
    screen::SetColour(rank == Game.HighScoreRank ? colours::kGreen : colours::kLightGrey);
    // Lines are 25 pixels apart: rank 1 at y = 125, rank 10 at y = 350.
    screen::Text(160, 100 + 25 * rank, ListingLine(Game.HighScoreTable[rank]));
  }
}

void ShowFarewell() {
  WriteLine("Thanks for playing QUINTAR!");
  console::EndLine();
  console::EndLine();
  console::Write("You played ");
  console::Write(DecimalText(Game.GamesPlayed).View());
  // Zero games take the plural as well.
  WriteLine(Game.GamesPlayed == 1 ? " game. :-(" : " games :-)");
  console::EndLine();
  console::Write("The last score was ");
  console::Write(DecimalText(Game.Score).View());
  WriteLine(".");
  console::EndLine();
  WriteLine("The best results are :");
  console::EndLine();
  for (int rank = 1; rank <= kHighScoreRanks; ++rank) {
    console::SetColour(rank == 1 ? colours::kYellow : colours::kGreen);
    WriteLine(ListingLine(Game.HighScoreTable[rank]));
  }
  // Undoes the green of the last line for whatever the console prints next.
  console::SetColour(colours::kLightGrey);
  console::EndLine();
}
