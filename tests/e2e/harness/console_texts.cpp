#include "console_texts.h"

#include "session.h"

namespace e2e {

std::string Summary(int games, long last_score, const Table& table, std::string_view contact) {
  std::string summary = "Thanks for playing QUINTAR!\n\n\nYou played " + std::to_string(games) +
                        (games == 1 ? " game. :-(" : " games :-)") + "\n\nThe last score was " +
                        std::to_string(last_score) + ".\n\nThe best results are :\n\n";
  for (const Entry& entry : table) {
    summary += entry.name + "  " + std::to_string(entry.score) + "\n";
  }
  return summary + "\n\nMail feedback to :   " + std::string(contact) + "\n\n" + kClosingPrompt +
         "\n";
}

std::optional<long> LastScore(const std::string& text) {
  const std::string before = "The last score was ";
  const std::size_t at = text.find(before);
  if (at == std::string::npos) return std::nullopt;
  const std::size_t end = text.find(".\n", at);
  if (end == std::string::npos) return std::nullopt;
  try {
    return std::stol(text.substr(at + before.size(), end - at - before.size()));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace e2e
