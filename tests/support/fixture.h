// A fresh machine and a zeroed GameState for every test.
#pragma once

#include <gtest/gtest.h>

#include "game_state.h"
#include "headless/controls.h"
#include "platform/files.h"

class FreshGame : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    NewRun();
  }
  // A test that waits for locks its own way leaves the game's wait behind.
  void TearDown() override { files::SetLockWait(nullptr); }

  // As a new start of the program: the whole record is zero again.
  static void NewRun() { Game = GameState{}; }
};
