/*
 * Checks the encrypted texture container: what is sealed opens again unchanged, key and nonce both
 * affect the payload, and damaged input is refused with a reason. The tests work on byte vectors
 * in memory, with a 24-byte header followed by a payload as long as the plain data.
 */
#include "engine/texture_container.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

const engine::TextureKey kKey = {0x01234567u, 0x89abcdefu, 0xfedcba98u, 0x76543210u};

// Byte i is (7 + i) mod 256, so the values wrap to 0 at index 249.
std::vector<std::uint8_t> sample(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{7});
    return bytes;
}

TEST(TextureContainer, RoundTripsAcrossBlockBoundaries) {
    // Covers an empty payload, a single byte, both sides of one 64-byte block, and many blocks
    // with a partial last one.
    for (std::size_t size : {0u, 1u, 63u, 64u, 65u, 1000u}) {
        SCOPED_TRACE(size);
        const auto plain = sample(size);
        const auto sealed = engine::encryptTexture(plain, kKey, 42);
        ASSERT_EQ(sealed.size(), engine::kTextureContainerHeaderSize + size);
        EXPECT_TRUE(engine::isTextureContainer(sealed));
        // Empty ranges always compare equal and a single byte can match by chance, so only longer
        // payloads can show that they were changed.
        if (size >= 16) {
            EXPECT_FALSE(std::equal(plain.begin(), plain.end(), sealed.begin() + 24))
                << "payload left in clear";
        }
        std::vector<std::uint8_t> opened;
        std::string error;
        ASSERT_TRUE(engine::decryptTexture(sealed, kKey, opened, error)) << error;
        EXPECT_EQ(opened, plain);
    }
}

TEST(TextureContainer, NonceAndKeyChangeTheCiphertext) {
    const auto plain = sample(200);
    const auto a = engine::encryptTexture(plain, kKey, 1);
    const auto b = engine::encryptTexture(plain, kKey, 2);
    engine::TextureKey other = kKey;
    other[3] ^= 1;
    const auto c = engine::encryptTexture(plain, other, 1);
    // The comparison skips the header, where a difference would say nothing about the payload.
    EXPECT_NE(std::vector(a.begin() + 24, a.end()), std::vector(b.begin() + 24, b.end()));
    EXPECT_NE(std::vector(a.begin() + 24, a.end()), std::vector(c.begin() + 24, c.end()));
}

TEST(TextureContainer, RejectsDamagedContainersWithTheReason) {
    const auto good = engine::encryptTexture(sample(100), kKey, 9);
    engine::TextureKey wrongKey = kKey;
    wrongKey[0] += 1;
    const std::vector<std::uint8_t> truncated(good.begin(), good.end() - 1);
    auto longer = good;
    longer.push_back(0);
    auto version2 = good;
    version2[4] = 2;
    // Ten bytes reach past the version at offset 4 but end before the 24-byte header does.
    const std::vector<std::uint8_t> header(good.begin(), good.begin() + 10);
    const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        engine::TextureKey key;
        // A part of the expected message, so the wording around it may change.
        const char* reason;
    };
    // The two length cases hold 99 and 101 payload bytes against the 100 in the header, so both a
    // shortfall and an excess must be refused.
    const Case cases[] = {
        {"wrong key", good, wrongKey, "wrong texture key"},
        {"no key", good, engine::TextureKey{}, "wrong texture key (none is set)"},
        {"truncated payload", truncated, kKey, "header says 100"},
        {"trailing bytes", longer, kKey, "header says 100"},
        {"newer version", version2, kKey, "version 2"},
        {"truncated header", header, kKey, "header is truncated"},
        {"plain png", png, kKey, "not an encrypted texture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> out;
        std::string error;
        EXPECT_FALSE(engine::decryptTexture(c.bytes, c.key, out, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
