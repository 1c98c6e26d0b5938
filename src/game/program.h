// The program from start-up to exit.
#pragma once

// Runs the whole program; returns the exit code.
int RunQuintar();
