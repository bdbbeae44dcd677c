#include "records/crypto_num.h"

#include <random>

namespace {

constexpr uint32_t kMask24 = 0xFFFFFF;
constexpr int kLowBits = 12;
constexpr uint32_t kLowMask = (1u << kLowBits) - 1;

// Affine maps x -> x * mul + add (mod 2^24); odd multipliers make them
// invertible.
struct Affine {
    uint32_t mul;
    uint32_t add;
};
constexpr Affine kHigh{0x2C9277, 0x5A17E3};  // high 20 bits, first word
constexpr Affine kLow{0x7F4A7D, 0x13C6EF};   // low 12 bits, third word

// Inverse of an odd number modulo 2^32 by Newton's iteration (each step
// doubles the correct low bits: 3, 6, 12, 24, 48).
constexpr uint32_t inverse(uint32_t odd) {
    uint32_t x = odd;
    for (int i = 0; i < 4; ++i) {
        x *= 2 - odd * x;
    }
    return x;
}
static_assert(((kHigh.mul * inverse(kHigh.mul)) & kMask24) == 1);
static_assert(((kLow.mul * inverse(kLow.mul)) & kMask24) == 1);

uint32_t forward(Affine map, uint32_t x) {
    return (x * map.mul + map.add) & kMask24;
}
uint32_t backward(Affine map, uint32_t y) {
    return ((y - map.add) * inverse(map.mul)) & kMask24;
}

int32_t keepTopByte(int32_t word, uint32_t low24) {
    return static_cast<int32_t>((static_cast<uint32_t>(word) & ~kMask24) | low24);
}

// Our own stream, so that writing the counter never disturbs the lrand48
// sequence the board deals rely on.
int32_t noise() {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_real_distribution<double> fraction(-1.0, 1.0);
    return static_cast<int32_t>(fraction(generator) * kMask24);
}

}  // namespace

uint32_t CryptoNum::get() const {
    const uint32_t high = backward(kHigh, static_cast<uint32_t>(_words[0]));
    const uint32_t low = backward(kLow, static_cast<uint32_t>(_words[2])) & kLowMask;
    return (high << kLowBits) | low;
}

void CryptoNum::set(uint32_t value) {
    _words[0] = keepTopByte(_words[0], forward(kHigh, value >> kLowBits));
    _words[1] = noise();
    _words[2] = keepTopByte(_words[2], forward(kLow, value & kLowMask));
}
