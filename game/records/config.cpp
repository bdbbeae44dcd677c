/*
 * Defines the current-game selection, which starts as easy endless play.
 */
#include "records/config.h"

int32_t gLevel = 0;
int32_t gDifficulty = 0;

int32_t Config::gameMode = 0;
