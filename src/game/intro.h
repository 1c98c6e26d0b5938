// The greeting on the console.
#pragma once

void ShowIntro();
