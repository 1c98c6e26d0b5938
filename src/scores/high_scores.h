// The ten best results and their file "QUINTAR.HIS".
#pragma once

#include "platform/files.h"

void LoadHighScores();
void SaveHighScores();
void TryOpenForReading(files::File& file, bool& failed);
void TryOpenForWriting(files::File& file, bool& failed);
