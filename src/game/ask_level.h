// The level prompt on the console.
#pragma once

void AskLevel();
