// The greeting, the level prompt and the questions between games.
#pragma once

void ShowIntro();
void AskLevel();
bool AskAnotherGame();
