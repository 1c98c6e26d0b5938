// The ten best results and their file "QUINTAR.HIS".
#pragma once

void LoadHighScores();
void SaveHighScores();
