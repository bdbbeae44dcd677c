#pragma once

#include <bit>
#include <cstdint>

// FNV-1a over 32-bit words fed as little-endian bytes: the same value on every
// platform, used to pin boards and the catalogue.
class BoardHash {
public:
    BoardHash& add(uint32_t word) {
        for (int shift = 0; shift < 32; shift += 8) {
            _value = (_value ^ ((word >> shift) & 0xFFu)) * 0x100000001B3ull;
        }
        return *this;
    }
    BoardHash& add(int32_t word) { return add(static_cast<uint32_t>(word)); }
    BoardHash& add(float word) { return add(std::bit_cast<uint32_t>(word)); }

    uint64_t value() const { return _value; }

private:
    uint64_t _value = 0xCBF29CE484222325ull;
};
