#pragma once

// The encrypted texture container: image files prepared with the 128-bit
// texture key so that the shipped assets are not plain PNG files. The texture
// cache recognises the container by its magic and decrypts it with the key the
// game set (TextureCache::setTextureKeyPart); a plain PNG loads as it is. The
// asset generator writes containers with encryptTexture().
//
// Layout (integers little-endian), 24 bytes of header, then the payload:
//   offset  size  field
//        0     4  magic "KVTX"
//        4     2  version, 1
//        6     2  reserved, 0
//        8     4  payload length in bytes (the encoded image, e.g. a PNG)
//       12     8  nonce, different for every file
//       20     4  key check: the first keystream word of block 0
//       24     n  payload XOR keystream from block 1 on
// The keystream is ChaCha20 (20 rounds) with the 128-bit key (constants
// "expand 16-byte k", the four key parts as the key words, repeated), a 64-bit
// block counter and the 64-bit nonce. The key check lets a wrong key be
// reported as such instead of as a broken image; it reveals nothing about the
// payload's keystream.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

using TextureKey = std::array<std::uint32_t, 4>;

inline constexpr std::size_t kTextureContainerHeaderSize = 24;

// True when the bytes start with the container's magic.
bool isTextureContainer(std::span<const std::uint8_t> bytes);

// Wraps an encoded image into a container.
std::vector<std::uint8_t> encryptTexture(std::span<const std::uint8_t> payload, const TextureKey& key,
                                         std::uint64_t nonce);

// Unwraps a container. On failure returns false and sets `error` to what is
// wrong: not a container, unsupported version, truncated or oversized, or
// "wrong texture key".
bool decryptTexture(std::span<const std::uint8_t> container, const TextureKey& key,
                    std::vector<std::uint8_t>& payload, std::string& error);

}  // namespace engine
