// The desktop game and a world table's server of this build, as a player meets them: a run
// played for the table is dealt its seeds and sends the game that entered a name, which ranks;
// a table that is away costs one line; a record made earlier is sent with --send, and a forged
// one is refused with its line.
#include <fstream>
#include <iterator>
#include <optional>

#include "high_score_file.h"
#include "session.h"
#include "table_server.h"

namespace e2e {
namespace {

// Binary mode keeps the bytes as they are, which the comparison of a record with the server's copy
// relies on. A file that can't be opened reads as empty, so its absence shows up in the caller's
// next expectation.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// The low table lets even a game ended at once enter its name, and these tests need a named game
// to send. The record's relative path puts it in the session's directory, where they read it back.
SessionOptions PlayingFor(const std::string& table) {
  SessionOptions options = WithFile(Encode(LowTable()));
  options.arguments = {"--table", table, "--record", "run.rec"};
  return options;
}

// One game at level 9, ended with ESC at its first piece, its score entered as "Ann".
void PlayOneNamedGame(Session& session) {
  session.PlayGameEndedAtOnce("Ann\r");
}

// The text after the first `lead` in `text`, up to the next `end`; empty when there is none.
std::string After(const std::string& text, const std::string& lead, char end) {
  // With the lead "\nscore " and the end ' ', a line "score 82 ..." gives "82". The newline in the
  // lead ties the match to the start of a line.
  const auto at = text.find(lead);
  if (at == std::string::npos) return {};
  const auto from = at + lead.size();
  // A lead whose end character never follows counts as not found, so a cut-off value comes back
  // empty, not in part.
  const auto to = text.find(end, from);
  return to == std::string::npos ? std::string() : text.substr(from, to - from);
}

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(WorldTableTest, ARunForTheTableIsDealtItsSeedAndItsNamedGameRanks) {
  TempDirectory folder;
  TableServer table(folder.Path());
  ASSERT_FALSE(table.Address().empty()) << table.Log();
  // Declared after the server, the session is destroyed before it, so the table outlasts the game.
  Session session(PlayingFor(table.Address()));
  PlayOneNamedGame(session);
  const auto end = session.LeaveAndExit();
  ASSERT_TRUE(end.has_value()) << session.Game().Text();
  EXPECT_EQ(end->code, 0);

  const std::string record = ReadText(session.Directory() / "run.rec");
  const std::string random = After(record, "\nrandom ", '\n');
  // The size check asks for something ahead of the closing " 1": "57 1" would pass, " 1" alone
  // would not.
  EXPECT_TRUE(random.ends_with(" 1") && random.size() > 2) << "a seed of the table's\n" << record;
  const std::string score = After(record, "\nscore ", ' ');
  ASSERT_FALSE(score.empty()) << record;
  EXPECT_TRUE(session.Game().WaitForText("World table: game 1, score " + score + ": rank 1.", 10s))
      << session.Game().Text();
  // The search is case-sensitive: it counts the result line but would not count "The world table
  // at ... was not reached".
  EXPECT_EQ(Count(session.Game().Text(), "World table"), 1) << session.Game().Text();

  const std::string listed = table.Get("/api/table?limit=10");
  EXPECT_NE(listed.find("\"name\":\"Ann.......\""), std::string::npos) << listed;
  EXPECT_NE(listed.find("\"ranked\":true"), std::string::npos) << listed;
  // The database is new with this folder and has received one game, so the first id listed is that
  // game's.
  const std::string id = After(listed, "\"id\":\"", '"');
  ASSERT_FALSE(id.empty()) << listed;
  // The server must hand back the record byte for byte. An answer other than 200 gives an empty
  // string, which can't match, as the record was seen to hold a score.
  EXPECT_EQ(table.Get("/api/records/" + id), record);
}

TEST(WorldTableTest, ATableThatIsAwayCostsTheRunOneLineAndNothingElse) {
  int port = 0;
  {
    // The inner scope starts a server and ends it again, which leaves an address where the table
    // has just stopped listening. The port stays 0 if the server never started.
    TempDirectory folder;
    const TableServer gone(folder.Path());
    port = gone.Port();
  }
  ASSERT_NE(port, 0);
  const std::string address = "http://127.0.0.1:" + std::to_string(port);
  Session session(PlayingFor(address));
  PlayOneNamedGame(session);
  const auto end = session.LeaveAndExit();
  ASSERT_TRUE(end.has_value()) << session.Game().Text();
  EXPECT_EQ(end->code, 0);
  const std::string text = session.Game().Text();
  EXPECT_EQ(Count(text, "The world table at " + address + " was not reached ("), 1) << text;
  EXPECT_EQ(Count(text, "World table"), 0) << text;
  const Table saved = session.FileTable();
  EXPECT_EQ(saved.front().name, "Ann.......") << "the high scores are saved as ever";
  EXPECT_NE(ReadText(session.Directory() / "run.rec").find("\nscore "), std::string::npos);
}

// `end` is empty when the sender was still running after its 30 seconds.
struct Sent {
  std::string text;
  std::optional<ProcessEnd> end;
};

Sent SendRecord(const std::filesystem::path& record, const std::string& table,
                const std::filesystem::path& folder) {
  LaunchOptions options;
  options.working_directory = folder.string();
  options.arguments = {"--send", record.string(), table, "Bo"};
  GameProcess sender(options);
  const auto end = sender.WaitForExit(30s);
  // The text is taken after the wait, so it includes what the sender printed up to its end.
  return {sender.Text(), end};
}

TEST(WorldTableTest, ARecordMadeEarlierIsSentAndAForgedOneIsRefusedWithItsLine) {
  TempDirectory folder;
  TableServer table(folder.Path());
  ASSERT_FALSE(table.Address().empty()) << table.Log();
  const std::filesystem::path golden = std::filesystem::path(QUINTAR_GOLDEN_DIR) / "two_games.rec";

  const Sent sent = SendRecord(golden, table.Address(), folder.Path());
  ASSERT_TRUE(sent.end.has_value()) << sent.text;
  EXPECT_EQ(sent.end->code, 0) << sent.text;
  EXPECT_EQ(Count(sent.text,
                  ": listed as practice, unranked: it was not played on a seed the "
                  "table dealt for it."),
            2)
      << sent.text;
  EXPECT_NE(sent.text.find("World table: game 2, score "), std::string::npos) << sent.text;

  std::string forged = ReadText(golden);
  const auto score = forged.find("\nscore ");
  // "\nscore " is seven characters long, so the 1 goes in front of the first digit: a score of 82
  // would become 182.
  forged.insert(score + 7, "1");
  const std::filesystem::path forged_path = folder.Path() / "forged.rec";
  // The temporary stream closes at the end of this statement, so the forged file is complete
  // before the sender opens it.
  std::ofstream(forged_path, std::ios::binary) << forged;
  const Sent refused = SendRecord(forged_path, table.Address(), folder.Path());
  ASSERT_TRUE(refused.end.has_value()) << refused.text;
  // A refusal ends the sender with 1, while games listed only as practice still end it with 0.
  EXPECT_EQ(refused.end->code, 1);
  EXPECT_NE(refused.text.find("World table: game 1 was refused: line 1: "), std::string::npos)
      << refused.text;
  EXPECT_NE(refused.text.find("differs from the record"), std::string::npos) << refused.text;
}

TEST(WorldTableTest, AGameWhoseTableWentAwayRanksWhenSentLaterWithItsSeedsToken) {
  TempDirectory folder;
  // The optional lets the test end the server and start another halfway through, which a plain
  // local could not do.
  std::optional<TableServer> table(std::in_place, folder.Path());
  ASSERT_FALSE(table->Address().empty()) << table->Log();
  const std::string gone = table->Address();
  Session session(PlayingFor(gone));
  PlayOneNamedGame(session);
  // The table must be up while the game is played, to deal its seed, and gone before the run ends,
  // so that the finished game can't be delivered.
  table.reset();
  const auto end = session.LeaveAndExit();
  ASSERT_TRUE(end.has_value()) << session.Game().Text();
  EXPECT_EQ(end->code, 0);
  const std::string text = session.Game().Text();
  EXPECT_EQ(Count(text, "The world table at " + gone + " was not reached ("), 1) << text;
  EXPECT_NE(text.find("Send them within a day: quintar --send run.rec " + gone + " NAME"),
            std::string::npos)
      << text;

  // The same table again, on its own database, at another address.
  table.emplace(folder.Path());
  // The constructor removes the old log first, so the address read here is the new server's. The
  // database file in the folder stays.
  ASSERT_FALSE(table->Address().empty()) << table->Log();
  const std::filesystem::path record = session.Directory() / "run.rec";
  const Sent sent = SendRecord(record, table->Address(), folder.Path());
  ASSERT_TRUE(sent.end.has_value()) << sent.text;
  EXPECT_EQ(sent.end->code, 0) << sent.text;
  const std::string score = After(ReadText(record), "\nscore ", ' ');
  // Unlike the golden record's games, this one ranks although it comes by --send: its seed was
  // dealt by the table whose database the new server opened.
  EXPECT_NE(sent.text.find("World table: game 1, score " + score + ": rank 1."), std::string::npos)
      << sent.text;
}

}  // namespace
}  // namespace e2e
