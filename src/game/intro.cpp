#include "game/prompts.h"
#include "platform/console.h"

void ShowIntro() {
  console::Clear();
  console::SetColour(12);
  console::Write("                                  Hello!");
  console::EndLine();
  console::EndLine();
  console::SetColour(9);
  console::Write("               I'm QUINTAR, a game for very smart people.");
  console::EndLine();
  console::EndLine();
  console::EndLine();
  console::SetColour(14);
  console::EndLine();
  console::Write("          You can use ARROW-keys, '7', '8', '9', SPACE (and ESC).");
  console::EndLine();
  console::EndLine();
  console::EndLine();
  console::EndLine();
  // Light grey stays for the rest of the console output.
  console::SetColour(7);
}
