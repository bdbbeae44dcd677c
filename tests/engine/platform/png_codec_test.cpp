// The desktop's PNG decoder: every colour type the game's files may use ends
// up as RGBA8 with straight alpha, and damaged data is refused with a reason.

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <vector>

#include "backends/png_codec.h"

namespace {

// A 2 x 1 PNG of `format` (libpng's simplified formats) from its pixels.
std::vector<uint8_t> encode(uint32_t format, const std::vector<uint8_t>& pixels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng's simplified writer refuses an image whose version field is not set.
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 1;
    image.format = format;
    png_alloc_size_t size = 0;
    // With no buffer the call only reports the size needed. The row stride of 0 lets libpng work
    // it out from the width and format.
    EXPECT_NE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr), 0);
    std::vector<uint8_t> bytes(size);
    EXPECT_NE(png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr), 0);
    bytes.resize(size);
    return bytes;
}

TEST(PngDecoder, EveryColourTypeBecomesStraightRgba) {
    // Each row gives the stored pixels and the RGBA bytes expected from them. Grey is copied into
    // three channels, so 77 becomes 77, 77, 77, 255, and a format without alpha gets 255. In the
    // first row the colour 10, 20, 30 must survive an alpha of 0, which premultiplying would turn
    // to black.
    const struct {
        const char* name;
        uint32_t format;
        std::vector<uint8_t> pixels, rgba;
    } cases[] = {
        {"rgba", PNG_FORMAT_RGBA, {10, 20, 30, 0, 200, 100, 50, 128}, {10, 20, 30, 0, 200, 100, 50, 128}},
        {"rgb", PNG_FORMAT_RGB, {10, 20, 30, 200, 100, 50}, {10, 20, 30, 255, 200, 100, 50, 255}},
        {"grey", PNG_FORMAT_GRAY, {0, 77}, {0, 0, 0, 255, 77, 77, 77, 255}},
        {"grey and alpha", PNG_FORMAT_GA, {90, 255, 40, 60}, {90, 90, 90, 255, 40, 40, 40, 60}},
    };
    engine::PngDecoder decoder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Image image;
        std::string error;
        ASSERT_TRUE(decoder.decode(encode(c.format, c.pixels), image, error)) << error;
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(image.height, 1);
        EXPECT_EQ(image.rgba, c.rgba);
    }
}

TEST(PngDecoder, DamagedDataIsRefusedWithAReason) {
    const std::vector<uint8_t> good = encode(PNG_FORMAT_RGBA, {1, 2, 3, 4, 5, 6, 7, 8});
    // Half of a valid file still begins like a PNG, so the decoder has to fail later than it does
    // on the plain text.
    const std::vector<uint8_t> cut(good.begin(), good.begin() + long(good.size()) / 2);
    const std::vector<uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    engine::PngDecoder decoder;
    // The intact file runs through the same checks, showing that success leaves the reason empty.
    for (const std::vector<uint8_t>* bytes : {&cut, &text, &good}) {
        engine::Image image;
        std::string error;
        const bool ok = decoder.decode(*bytes, image, error);
        EXPECT_EQ(ok, bytes == &good);
        EXPECT_EQ(error.empty(), ok);
    }
    engine::Image image;
    std::string error;
    EXPECT_FALSE(decoder.decode({}, image, error));
    EXPECT_EQ(error, "empty file");
}

}  // namespace
