#pragma once

// CryptoNum: a small unsigned number (the count of unlocked levels) that is
// never held in plain form, in memory or in the store (key "p3Dt0Qb").
//
// Three 32-bit words, also the stored form. The value's low 12 bits and its
// high 20 bits are each put through an affine map modulo 2^24 and kept in the
// low 24 bits of the third and the first word; the top byte of those words is
// carried over unchanged by every write. The middle word gets fresh noise on
// every write. Reading inverts the maps and ignores the noise. Main thread only.

#include <cstdint>

class CryptoNum {
public:
    // A fresh counter holds 1 (only the first level open).
    CryptoNum() { set(1); }

    uint32_t get() const;
    // Writes `value` with fresh noise in the middle word.
    void set(uint32_t value);

    const int32_t* words() const { return _words; }

private:
    int32_t _words[3] = {};
};

static_assert(sizeof(CryptoNum) == 12);
