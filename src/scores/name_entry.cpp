#include "scores/name_entry.h"

#include <algorithm>
#include <string_view>

#include "game_state.h"
#include "platform/colours.h"
#include "platform/keyboard.h"
#include "platform/quit.h"
#include "platform/screen.h"
#include "scores/high_score_table.h"
#include "scores/high_scores.h"
#include "scores/name_characters.h"
#include "short_string.h"

namespace {

constexpr std::string_view kEmptyField = "__________";

// The start of a pass: a clean screen, the hint once a key has been rejected, no old keys.
void DrawEntryScreen(bool rejected, const ShortString<10>& field) {
  screen::Clear();
  screen::SetColour(colours::kGreen);
  if (rejected) {
    screen::Text(50, 200, "  Use only letters, ' ' or '.' ");
    screen::Text(50, 230, "( A. Norden / Bo Landsky / R.D.Q. )");
  }
  while (keyboard::KeyPressed()) keyboard::ReadKey();
  screen::Text(230, 70, "Your name?");
  screen::Text(230, 100, field.View());
}

// One pass of the entry screen, from an empty field: true when Enter or the tenth character
// finishes the name, false when a rejected key loses what was typed and starts a new pass.
bool TypeName(ShortString<10>& field, bool& rejected) {
  field = kEmptyField;
  DrawEntryScreen(rejected, field);
  for (std::int16_t keystrokes = 1;; ++keystrokes) {
    const std::uint8_t key = keyboard::ReadKey();
    if (key != keyboard::kEnter) {
      if (!NameEntryTakes(key)) {
        rejected = true;
        return false;
      }
      field.chars[keystrokes - 1] = static_cast<char>(key);
    }
    // Drawn over the field as it stands, after Enter too.
    screen::Text(230, 100, field.View());
    if (key == keyboard::kEnter || keystrokes == 10) return true;
  }
}

}  // namespace

void EnterName(std::int16_t rank) {
  ShortString<10> field;
  bool rejected = false;
  try {
    // Every rejected key starts the screen again, from then on with the hint.
    bool finished = false;
    while (!finished) finished = TypeName(field, rejected);
  } catch (const quit::QuitRequest&) {
    // Leaving the game ends the entry with what this pass has typed so far.
  }
  // The positions nothing was typed into.
  std::replace(field.chars.begin(), field.chars.end(), '_', '.');
  InsertHighScore(rank, {field, Game.Score});
  KeepNewHighScores();
  Game.Qualified = true;
  screen::Clear();
}

void InsertHighScore(std::int16_t rank, const HighScoreEntry& entry) {
  InsertAtRank(Game.HighScoreTable, rank, entry);
  Game.NewHighScores.push_back(entry);
}
