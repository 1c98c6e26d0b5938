/*
 * Clears the console and prints the greeting, setting a colour before each part.
 */
#include "game/intro.h"

#include "platform/colours.h"
#include "platform/console.h"

void ShowIntro() {
  console::Clear();
  console::SetColour(colours::kLightRed);
  console::Write("                                  Hello!");
  console::EndLine();
  console::EndLine();
  console::SetColour(colours::kLightBlue);
  console::Write("               I'm QUINTAR, a game for very smart people.");
  // This call only ends the sentence's line; the next two and the one after the colour change
  // leave three empty lines.
  console::EndLine();
  console::EndLine();
  console::EndLine();
  console::SetColour(colours::kYellow);
  console::EndLine();
  console::Write("          You can use ARROW-keys, '7', '8', '9', SPACE (and ESC).");
  console::EndLine();
  console::EndLine();
  console::EndLine();
  console::EndLine();
  // Light grey stays for the rest of the console output.
  console::SetColour(colours::kLightGrey);
}
