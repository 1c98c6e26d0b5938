#include "world/table_run.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "exit_code.h"
#include "platform/shared/cp437.h"
#include "record/commands.h"
#include "record/record_text.h"
#include "record/table_recorder.h"
#include "world/table_answers.h"
#include "world/table_connection.h"
#include "world/table_seeds.h"

namespace world {
namespace {

// A check of a long record takes the table a fraction of a second; a queue may wait longer.
constexpr long kSendSeconds = 30;
// Beyond what any table takes (it refuses more than 64 KiB): a file is not read past this.
constexpr std::streamsize kMostRecordBytes = 1 << 20;

std::string NotReachedLine(const std::string& address, const std::string& reason) {
  return "The world table at " + address + " was not reached (" + reason +
         "); the games were played and kept here as ever.";
}

// Beside a record, the tokens of its games' seeds, one "SEED TOKEN" a line: a record sent later
// with --send still ranks, within the day the tokens are good for.
std::string TokensFile(const std::string& record_file) {
  return record_file + ".tokens";
}

bool KeepTokens(const std::string& record_file,
                const std::map<std::uint32_t, std::string>& tokens) {
  std::ofstream file(TokensFile(record_file), std::ios::trunc);
  for (const auto& [seed, token] : tokens) file << seed << ' ' << token << '\n';
  file.flush();
  return static_cast<bool>(file);
}

// The tokens kept beside `record_file` for the games of `games` that were dealt their seed.
std::vector<std::string> KeptTokens(const std::string& record_file,
                                    const std::vector<record::GameRecord>& games) {
  std::map<std::uint32_t, std::string> kept;
  std::ifstream file(TokensFile(record_file));
  std::uint32_t seed = 0;
  for (std::string token; file >> seed >> token;) kept[seed] = token;
  std::vector<std::string> tokens;
  for (const record::GameRecord& game : games) {
    const auto found = kept.find(game.seed);
    if (game.draws == 1 && found != kept.end()) tokens.push_back(found->second);
  }
  return tokens;
}

// What one submission came to: the lines to say, or nothing when the table was not reached.
struct Submission {
  std::optional<std::string> not_reached;
  std::vector<std::string> lines;
  bool taken = false;
};

Submission Submit(const std::string& address, const std::string& name,
                  const std::vector<std::string>& tokens, const std::string& text,
                  const std::vector<std::size_t>& games) {
  std::string path = "/api/records?name=" + QueryValue(name);
  for (const std::string& token : tokens) path += "&token=" + QueryValue(token);
  const Result result = Post(address, path, text, kSendSeconds);
  if (const auto* away = std::get_if<NotReached>(&result)) return {away->reason, {}, false};
  const Reply& reply = std::get<Reply>(result);
  return {std::nullopt, DescribeAnswer(reply, games), Taken(reply)};
}

std::string LoginName() {
  for (const char* variable : {"LOGNAME", "USER"}) {
    if (const char* name = std::getenv(variable); name != nullptr && *name != '\0') return name;
  }
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr) return entry->pw_name;
  return {};
}

// The name as the game's name entry would take it: the characters of code page 437 it accepts,
// ten at most.
std::string TableName(const std::string& utf8) {
  return cp437::ToUtf8(cp437::FromUtf8Text(utf8).substr(0, 10));
}

}  // namespace

int PlayForTable(const command_line::Play& play, std::ostream& out) {
  TableSeeds seeds(play.table);
  record::TableRecorder recorder(play.record_file, seeds);
  const int exit_code = record::RunRecordedBy(recorder, play.record_file);
  const auto& games = recorder.Games();
  std::optional<std::string> not_reached;
  if (seeds.NotReached()) not_reached = seeds.Failure();
  for (const record::NamedGame& named : recorder.Named()) {
    if (not_reached) break;
    const record::GameRecord& game = games[named.game];
    std::vector<std::string> tokens;
    if (game.draws == 1) {
      if (const auto token = seeds.Token(game.seed)) tokens.push_back(*token);
    }
    const Submission sent = Submit(play.table, cp437::ToUtf8(named.name.View()), tokens,
                                   record::Write(std::span(&game, 1)), {named.game + 1});
    not_reached = sent.not_reached;
    for (const std::string& line : sent.lines) out << line << "\n";
  }
  if (not_reached) {
    out << NotReachedLine(play.table, *not_reached);
    if (!play.record_file.empty() && !seeds.Tokens().empty() &&
        KeepTokens(play.record_file, seeds.Tokens())) {
      out << " Send them within a day: quintar --send " << play.record_file << " " << play.table
          << " NAME";
    }
    out << "\n";
  } else if (const auto& failure = seeds.Failure()) {
    out << "World table: no seed was dealt (" << *failure << "); the games were practice.\n";
  }
  out.flush();
  return exit_code;
}

int SendRecordFile(const command_line::Send& send, std::ostream& out, std::ostream& err) {
  std::ifstream file(send.file, std::ios::binary);
  std::string text(static_cast<std::size_t>(kMostRecordBytes) + 1, '\0');
  file.read(text.data(), kMostRecordBytes + 1);
  if (!file && !file.eof()) {
    err << "quintar: " << send.file << ": the file cannot be read\n";
    return kExitRefused;
  }
  if (file.gcount() > kMostRecordBytes) {
    err << "quintar: " << send.file << " is longer than any world table takes\n";
    return kExitRefused;
  }
  text.resize(static_cast<std::size_t>(file.gcount()));
  const auto read = record::Read(text);
  if (const auto* fault = std::get_if<record::ReadError>(&read)) {
    err << "quintar: " << send.file << ": " << record::Describe(*fault) << "\n";
    return kExitRefused;
  }
  const std::string name = TableName(send.name.empty() ? LoginName() : send.name);
  if (name.empty()) {
    err << "quintar: a name is needed: no letter of '" << send.name << "' is one a name takes\n";
    return kExitRefused;
  }
  const auto& records = std::get<std::vector<record::GameRecord>>(read);
  std::vector<std::size_t> games(records.size());
  for (std::size_t game = 0; game < games.size(); ++game) games[game] = game + 1;
  const Submission sent = Submit(send.table, name, KeptTokens(send.file, records), text, games);
  if (sent.not_reached) {
    out << "The world table at " << send.table << " was not reached (" << *sent.not_reached
        << ").\n";
    return 1;
  }
  for (const std::string& line : sent.lines) out << line << "\n";
  return sent.taken ? 0 : 1;
}

}  // namespace world
