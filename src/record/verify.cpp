/*
 * Plays recorded games again and reports, game by game, whether each one comes out as its record
 * says. Verify reads the file, has PlayBackAll play every game, and then pairs games and outcomes
 * by their position. A file that cannot be read ends the check before the screen is opened or the
 * global game state is touched.
 */
#include "record/verify.h"

#include <variant>

#include "board/pieces.h"
#include "game/graphics_start.h"
#include "game_state.h"
#include "record/playback.h"
#include "record/record_file.h"
#include "record/record_text.h"

namespace record {

std::vector<Outcome> PlayBackAll(const std::vector<GameRecord>& games) {
  // The screen is the board: it is drawn on as in play, in the lines and letters of play.
  OpenGraphics();
  InitPieceColours();
  Game.CalibrationUnits = 1;
  std::vector<Outcome> outcomes;
  outcomes.reserve(games.size());
  for (const GameRecord& game : games) outcomes.push_back(PlayBack(game));
  return outcomes;
}

int Verify(const std::string& file_name, std::ostream& out, std::ostream& err) {
  const auto read = ReadRecordFile(file_name);
  if (const auto* error = std::get_if<std::string>(&read)) {
    err << "quintar: " << *error << "\n";
    return kUnreadable;
  }
  int result = kAllMatch;
  const auto& games = std::get<std::vector<GameRecord>>(read);
  // All games are played before the first line goes out.
  const std::vector<Outcome> outcomes = PlayBackAll(games);
  for (std::size_t number = 1; number <= games.size(); ++number) {
    const GameRecord& game = games[number - 1];
    const Outcome& outcome = outcomes[number - 1];
    out << "game " << number << ": " << TallyText(outcome.reached);
    if (outcome.parting) {
      out << ": differs from the record (" << TallyText(game.tally) << "), parting at poll "
          << *outcome.parting << "\n";
      // One mismatch settles the exit code: later games that match do not set it back.
      result = kMismatch;
    } else {
      out << ": matches\n";
    }
  }
  return result;
}

}  // namespace record
