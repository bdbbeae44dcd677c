#include "engine/random.h"

#include <random>

namespace engine {
namespace {

std::mt19937& generator() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

}  // namespace

float randomUnit() {
    // 24 random bits give every float in [0, 1) that a float can hold at that
    // spacing, and never 1.0.
    return float(generator()() >> 8) * (1.0f / 16777216.0f);
}

void seedRandom(uint32_t seed) {
    generator().seed(seed);
}

}  // namespace engine
