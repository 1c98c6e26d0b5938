// The page's program: a page has no command line, so the game starts at once (the desktop's
// src/main.cpp answers --help and --version first, and would bring in the C++ streams).
#include "game/program.h"
#include "platform/run.h"

int main() {
  return platform::Run(RunQuintar);
}
