// A fresh machine and a zeroed GameState for every test.
#pragma once

#include <gtest/gtest.h>

#include "game_state.h"
#include "platform/files.h"
#include "platform/headless/headless.h"

class FreshGame : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    NewRun();
  }
  // The game leaves its high-score file open until the program ends.
  void TearDown() override { files::Close(Game.HighScoreFile); }

  // As a new start of the program: the file the last run left open is released and the whole
  // record is zero again.
  static void NewRun() {
    files::Close(Game.HighScoreFile);
    Game = GameState{};
  }
};
