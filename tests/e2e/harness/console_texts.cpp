/*
 * Joins the counts, the scores and the fixed wording into one string, with the table's entries in
 * the order they are given, neither sorted nor padded.
 */
#include "console_texts.h"

#include "session.h"

namespace e2e {

std::string Summary(int games, long last_score, const Table& table, std::string_view contact) {
  // Only 1 takes the singular; 0 gives "0 games :-)".
  std::string summary = "Thanks for playing QUINTAR!\n\n\nYou played " + std::to_string(games) +
                        (games == 1 ? " game. :-(" : " games :-)") + "\n\nThe last score was " +
                        std::to_string(last_score) + ".\n\nThe best results are :\n\n";
  for (const Entry& entry : table) {
    summary += entry.name + "  " + std::to_string(entry.score) + "\n";
  }
  return summary + "\n\nMail feedback to :   " + std::string(contact) + "\n\n" + kClosingPrompt +
         "\n";
}

}  // namespace e2e
