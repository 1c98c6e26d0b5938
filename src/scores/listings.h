// The high-score listing on the graphics screen and the summary in the console.
#pragma once

void ShowHighScores();
void ShowFarewell();
