#include "game/program.h"
#include "platform/run.h"

int main() {
  return platform::Run(RunQuintar);
}
