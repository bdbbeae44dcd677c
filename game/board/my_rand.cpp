/*
 * Defines the shared engine, which starts out with the standard default seed.
 */
#include "board/my_rand.h"

std::mt19937 MyRand::_e;
