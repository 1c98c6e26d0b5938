// The game linked on the null backend: it builds only while that backend defines every service
// of the contract, and on it the game runs to the first wait of its speed measurement, which ends
// it as a quit would.
#include "game/program.h"
#include "platform/run.h"

int main() {
  return platform::Run(RunQuintar);
}
