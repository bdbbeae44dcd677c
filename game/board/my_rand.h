#pragma once

#include <random>

// Holder of the one Mersenne-Twister engine behind challenge layouts.
//
// std::mt19937 is fully pinned down by the C++ standard (seeding, twist and
// tempering), so a given seed yields the same 32-bit outputs with every
// standard library. The board re-seeds it with the level index before every
// challenge deal and is its only user. Main thread only.
class MyRand {
public:
    static std::mt19937 _e;
};
