// The console start-up, from the random seed to the open graphics screen.
#pragma once

void StartUp();
