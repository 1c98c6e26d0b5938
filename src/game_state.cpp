/*
 * Defines the one instance of the shared record, which lives for the whole run.
 */
#include "game_state.h"

GameState Game;
