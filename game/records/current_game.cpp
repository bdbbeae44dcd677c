/*
 * Gives the current-game selection its storage, starting as easy endless play.
 */
#include "records/current_game.h"

int32_t gLevel = 0;
int32_t gDifficulty = 0;

int32_t CurrentGame::gameMode = 0;
