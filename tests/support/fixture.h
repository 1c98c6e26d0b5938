// A fresh machine and a zeroed GameState for every test.
#pragma once

#include <gtest/gtest.h>

#include "game_state.h"
#include "platform/headless/headless.h"

class FreshGame : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    Game = GameState{};
  }
};
