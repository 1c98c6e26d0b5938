/*
 * Checks how the world table's replies become lines for the player, and how a dealt seed is read
 * from JSON. Each answer case pairs a reply with the player's own game numbers, then compares the
 * full list of lines and whether the games count as taken. The seed test stands apart and tries
 * one good body, then a list of bad ones.
 */
#include "world/table_answers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "world/table_seeds.h"

namespace {

using world::Reply;

struct AnswerCase {
  const char* name;
  // Status, body and the seconds to wait before another try, in that order; an empty third value
  // means no time was given.
  Reply reply;
  // The reply counts games from 1 by their place in this list: with {4, 6}, its game 2 is shown as
  // game 6.
  std::vector<std::size_t> games;  // as the player numbers the games sent
  std::vector<std::string> lines;
  bool taken;
};

using test_cases::PrintTo;

class TableAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(TableAnswerTest, SaysWhatTheTableMadeOfEachGame) {
  EXPECT_EQ(world::DescribeAnswer(GetParam().reply, GetParam().games), GetParam().lines);
  EXPECT_EQ(world::Taken(GetParam().reply), GetParam().taken);
}

// Of these statuses only 201 counts as taken. Game 0 in a refusal means the whole record, so no
// game or line number is shown. An error text in a JSON body is quoted after the status, as with
// 400; the HTML body of the 404 leaves the status alone.
INSTANTIATE_TEST_SUITE_P(
    Answers, TableAnswerTest,
    ::testing::Values(
        AnswerCase{"RankedAndPracticeByTheRunsNumbers",
                   {201,
                    R"({"entries":[{"game":1,"id":"a","rank":3,"ranked":true,"score":82},)"
                    R"({"game":2,"id":"b","rank":null,"ranked":false,"score":7}]})",
                    {}},
                   {4, 6},
                   {"World table: game 4, score 82: rank 3.",
                    "World table: game 6, score 7: listed as practice, unranked: it was not "
                    "played on a seed the table dealt for it."},
                   true},
        AnswerCase{"RefusedWithItsLine",
                   {422,
                    R"({"error":"no match","game":1,"line":7,"reason":"differs from the record"})",
                    {}},
                   {2},
                   {"World table: game 2 was refused: line 7: differs from the record"},
                   false},
        AnswerCase{"RefusedAsAWholeFile",
                   {422, R"({"error":"unreadable","game":0,"line":0,"reason":"not a record"})", {}},
                   {1, 2},
                   {"World table: the record was refused: not a record"},
                   false},
        AnswerCase{"BusyWithWhenToTryAgain",
                   {503, R"({"error":"the checks are queued full"})", 7},
                   {1},
                   {"World table: too busy to take the games now; try again in 7 s."},
                   false},
        AnswerCase{"RateLimitedWithoutATime",
                   {429, "", std::nullopt},
                   {1},
                   {"World table: too busy to take the games now."},
                   false},
        AnswerCase{"ANameRefused",
                   {400, R"({"error":"the name is empty"})", {}},
                   {1},
                   {"World table: the games were not taken (it answered 400: the name is empty)."},
                   false},
        AnswerCase{"NotATable",
                   {404, "<html>not found</html>", {}},
                   {1},
                   {"World table: the games were not taken (it answered 404)."},
                   false}),
    CaseName{});

// 4294967295 is 2^32 - 1, the largest seed that fits; 4294967296 must be turned down, not wrapped
// to 0.
TEST(DealtSeedTest, IsReadOnlyFromASeedOfThirtyTwoBitsAndATokenThatIsText) {
  const auto dealt = world::ReadDealtSeed(R"({"seed":4294967295,"token":"4294967295.1.ab"})");
  ASSERT_TRUE(dealt.has_value());
  EXPECT_EQ(dealt->seed, 4294967295u);
  EXPECT_EQ(dealt->token, "4294967295.1.ab");
  for (const char* body : {R"({"seed":4294967296,"token":"t"})", R"({"seed":-1,"token":"t"})",
                           R"({"seed":"5","token":"t"})", R"({"seed":5,"token":""})",
                           R"({"seed":5})", "[5]", "not json", ""}) {
    EXPECT_FALSE(world::ReadDealtSeed(body).has_value()) << body;
  }
}

}  // namespace
