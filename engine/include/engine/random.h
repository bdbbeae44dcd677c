#pragma once

// The engine's random generator (main thread). Independent of the C
// library's lrand48 stream, which the game seeds and uses itself.

#include <cstdint>

namespace engine {

// A uniform random real in [0, 1).
float randomUnit();
// Restarts the generator from `seed`: the same seed gives the same sequence.
void seedRandom(uint32_t seed);

}  // namespace engine
