/*
 * Checks the greeting that ShowIntro writes to the console, run by run with its colours, and where
 * the cursor ends up.
 */
#include "game/intro.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/console.h"

namespace {

class ShowIntroTest : public FreshGame {};

TEST_F(ShowIntroTest, GreetsOnAClearedConsoleAndLeavesLightGrey) {
  ShowIntro();
  // Text written afterwards makes the colour that ShowIntro left behind visible, as a fourth run.
  console::Write("next");
  const std::vector<headless::ConsoleRun> runs = headless::ConsoleRuns();
  EXPECT_EQ(headless::ConsoleClears(), 1);
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].colour, 12);
  EXPECT_EQ(runs[0].text, "                                  Hello!\n\n");
  EXPECT_EQ(runs[1].colour, 9);
  EXPECT_EQ(runs[1].text, "               I'm QUINTAR, a game for very smart people.\n\n\n");
  EXPECT_EQ(runs[2].colour, 14);
  EXPECT_EQ(runs[2].text,
            "\n          You can use ARROW-keys, '7', '8', '9', SPACE (and ESC).\n\n\n\n");
  EXPECT_EQ(runs[3].colour, 7);
}

TEST_F(ShowIntroTest, LeavesTheCursorAtTheStartOfLineEleven) {
  ShowIntro();
  const std::string text = headless::ConsoleText();
  // The three texts hold 2, 3 and 5 line feeds. Ten in all, with the last character being one, put
  // the cursor at the start of line eleven.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10);
  EXPECT_EQ(text.back(), '\n');
}

}  // namespace
