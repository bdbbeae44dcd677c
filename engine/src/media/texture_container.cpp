/*
 * Wraps a texture file in a small header and encrypts its payload with a ChaCha20 keystream, and
 * reverses this after checking the header. Keystream block 0 serves only to recognise the right
 * key; the payload uses the blocks from 1 on. Both directions share applyKeystream, because XOR
 * with the same bytes undoes itself. Header fields are little-endian at fixed offsets, so
 * encryptTexture and decryptTexture must change together.
 */
#include "engine/texture_container.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

constexpr std::uint8_t kMagic[4] = {'K', 'V', 'T', 'X'};
constexpr std::uint16_t kVersion = 1;

// n must lie between 1 and 31, since a shift by 32 is undefined. For example, rotl(0x80000001, 4)
// is 0x10 | 0x8 = 0x18.
constexpr std::uint32_t rotl(std::uint32_t v, int n) {
    return (v << n) | (v >> (32 - n));
}

// Updates the four words in place; each step uses the result of the one before, so the order
// matters. Additions wrap modulo 2^32.
void quarterRound(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d) {
    a += b;
    d = rotl(d ^ a, 16);
    c += d;
    b = rotl(b ^ c, 12);
    a += b;
    d = rotl(d ^ a, 8);
    c += d;
    b = rotl(b ^ c, 7);
}

// One 64-byte ChaCha20 block for a 128-bit key, 64-bit counter and 64-bit nonce.
std::array<std::uint8_t, 64> chachaBlock(const TextureKey& key, std::uint64_t counter, std::uint64_t nonce) {
    // The 128-bit key fills the eight key words by appearing twice; the counter and the nonce take
    // two words each, low half first.
    const std::array<std::uint32_t, 16> input = {0x61707865u,
                                                 0x3120646eu,
                                                 0x79622d36u,
                                                 0x6b206574u,  // "expand 16-byte k"
                                                 key[0],
                                                 key[1],
                                                 key[2],
                                                 key[3],
                                                 key[0],
                                                 key[1],
                                                 key[2],
                                                 key[3],
                                                 static_cast<std::uint32_t>(counter),
                                                 static_cast<std::uint32_t>(counter >> 32),
                                                 static_cast<std::uint32_t>(nonce),
                                                 static_cast<std::uint32_t>(nonce >> 32)};
    std::array<std::uint32_t, 16> x = input;
    // Each pass does the four columns and then the four diagonals, so ten passes make the 20
    // rounds.
    for (int round = 0; round < 10; ++round) {
        quarterRound(x[0], x[4], x[8], x[12]);
        quarterRound(x[1], x[5], x[9], x[13]);
        quarterRound(x[2], x[6], x[10], x[14]);
        quarterRound(x[3], x[7], x[11], x[15]);
        quarterRound(x[0], x[5], x[10], x[15]);
        quarterRound(x[1], x[6], x[11], x[12]);
        quarterRound(x[2], x[7], x[8], x[13]);
        quarterRound(x[3], x[4], x[9], x[14]);
    }
    std::array<std::uint8_t, 64> out{};
    for (int i = 0; i < 16; ++i) {
        // Adding the input back keeps the block from being undone by running the rounds in
        // reverse. The word is then stored low byte first: 0x11223344 becomes 44 33 22 11.
        const std::uint32_t word = x[i] + input[i];
        for (int b = 0; b < 4; ++b) {
            out[i * 4 + b] = static_cast<std::uint8_t>(word >> (8 * b));
        }
    }
    return out;
}

std::uint32_t keyCheck(const TextureKey& key, std::uint64_t nonce) {
    const std::array<std::uint8_t, 64> block = chachaBlock(key, 0, nonce);
    // The top byte is cast before shifting because it would otherwise be promoted to int, where a
    // value of 0x80 or more reaches the sign bit.
    return block[0] | (block[1] << 8) | (block[2] << 16) | (static_cast<std::uint32_t>(block[3]) << 24);
}

// XORs `data` with the keystream starting at block 1.
void applyKeystream(std::span<std::uint8_t> data, const TextureKey& key, std::uint64_t nonce) {
    std::uint64_t counter = 1;
    for (std::size_t offset = 0; offset < data.size(); offset += 64, ++counter) {
        const std::array<std::uint8_t, 64> block = chachaBlock(key, counter, nonce);
        // The last block may be used in part: 130 bytes take 64 from block 1, 64 from block 2 and
        // 2 from block 3.
        const std::size_t n = std::min<std::size_t>(64, data.size() - offset);
        for (std::size_t i = 0; i < n; ++i) {
            data[offset + i] ^= block[i];
        }
    }
}

// Writes the lowest `bytes` bytes of the value; anything above them is dropped.
void putLE(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// Does no range check: the caller must know that offset + bytes fits in the input.
std::uint64_t getLE(std::span<const std::uint8_t> in, std::size_t offset, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value |= static_cast<std::uint64_t>(in[offset + i]) << (8 * i);
    }
    return value;
}

}  // namespace

bool isTextureContainer(std::span<const std::uint8_t> bytes) {
    // The size test comes first so that memcmp does not read past a shorter input.
    return bytes.size() >= sizeof kMagic && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0;
}

// The same key and nonce give the same keystream, so the caller should pass a different nonce for
// each payload.
std::vector<std::uint8_t> encryptTexture(std::span<const std::uint8_t> payload, const TextureKey& key,
                                         std::uint64_t nonce) {
    std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
    out.reserve(kTextureContainerHeaderSize + payload.size());
    // The fields after the magic are version at 4, zero at 6, payload length at 8, nonce at 12 and
    // key check at 20, 24 bytes in all. The length has 32 bits, which limits the payload to under
    // 4 GiB.
    putLE(out, kVersion, 2);
    putLE(out, 0, 2);
    putLE(out, payload.size(), 4);
    putLE(out, nonce, 8);
    putLE(out, keyCheck(key, nonce), 4);
    out.insert(out.end(), payload.begin(), payload.end());
    // The header stays in plain form, because the nonce must be readable before anything can be
    // decrypted.
    applyKeystream(std::span(out).subspan(kTextureContainerHeaderSize), key, nonce);
    return out;
}

bool decryptTexture(std::span<const std::uint8_t> container, const TextureKey& key,
                    std::vector<std::uint8_t>& payload, std::string& error) {
    if (!isTextureContainer(container)) {
        error = "not an encrypted texture";
        return false;
    }
    if (container.size() < kTextureContainerHeaderSize) {
        error = "encrypted texture header is truncated";
        return false;
    }
    const auto version = getLE(container, 4, 2);
    if (version != kVersion) {
        error = "unsupported encrypted texture version " + std::to_string(version);
        return false;
    }
    const std::uint64_t length = getLE(container, 8, 4);
    // The length must match exactly, so both missing and trailing bytes are refused: a 1024-byte
    // container must say 1000. The earlier header size test keeps this subtraction from wrapping.
    if (length != container.size() - kTextureContainerHeaderSize) {
        error = "encrypted texture payload is " +
                std::to_string(container.size() - kTextureContainerHeaderSize) + " bytes, header says " +
                std::to_string(length);
        return false;
    }
    const std::uint64_t nonce = getLE(container, 12, 8);
    // Detects a wrong key before any payload is produced; `payload` is left untouched on every
    // failure.
    if (getLE(container, 20, 4) != keyCheck(key, nonce)) {
        const bool unset = key == TextureKey{};
        error = unset ? "wrong texture key (none is set)" : "wrong texture key";
        return false;
    }
    // The encrypted bytes are copied first and decrypted in place, leaving the container
    // unchanged.
    payload.assign(container.begin() + kTextureContainerHeaderSize, container.end());
    applyKeystream(payload, key, nonce);
    return true;
}

}  // namespace engine
