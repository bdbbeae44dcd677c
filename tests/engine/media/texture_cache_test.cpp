/*
 * Drives the texture cache through synchronous and asynchronous loads, mostly with a fake decoder
 * that records the threads it ran on. The fixture writes tiny fake images to a scratch directory,
 * points the shared file lookup there and installs the decoder in the platform. An asynchronous
 * load is decoded on the loader thread and its callback then waits in the main-thread queue, so a
 * test must wait for the loader and run that queue before it looks at results. File lookup,
 * platform and queue are shared by the whole process, so tear-down clears them for the next test.
 */
#include "engine/texture_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "backends/platforms.h"
#include "engine/files.h"
#include "engine/main_thread.h"
#include "media_fixture.h"

namespace {

using media_test::LogCapture;
using media_test::TempDir;

// "FAKE" w h r g b a: a w x h image of one colour. Remembers the threads it ran on.
class FakeDecoder : public engine::ImageDecoder {
public:
    bool decode(std::span<const std::uint8_t> bytes, engine::Image& out, std::string& error) override {
        {
            // The lock is dropped before the sleep, so a slow decode never holds up another thread
            // that records itself.
            std::lock_guard lock(mutex);
            threads.push_back(std::this_thread::get_id());
        }
        std::this_thread::sleep_for(delay);
        if (bytes.size() != 10 || std::string(bytes.begin(), bytes.begin() + 4) != "FAKE") {
            error = "not a fake image";
            return false;
        }
        out.width = bytes[4];
        out.height = bytes[5];
        // Appends one RGBA group per pixel, so a 3 x 2 image gives 6 x 4 = 24 bytes; this relies
        // on out.rgba being empty on entry.
        for (int i = 0; i < out.width * out.height; ++i) {
            out.rgba.insert(out.rgba.end(), bytes.begin() + 6, bytes.end());
        }
        return true;
    }
    void releaseThreadState() override {
        std::lock_guard lock(mutex);
        released.push_back(std::this_thread::get_id());
    }
    std::mutex mutex;
    std::vector<std::thread::id> threads;
    std::vector<std::thread::id> released;
    std::chrono::milliseconds delay{0};
};

// fakeImage(3, 2, 1) is FAKE followed by the bytes 3, 2, 1, 16, 32, 255. Width and height take one
// byte each, so neither may exceed 255. Only red varies, which lets a test recognise an image by
// its first pixel byte.
std::string fakeImage(int w, int h, std::uint8_t r) {
    return std::string("FAKE") + char(w) + char(h) + char(r) + "\x10\x20\xff";
}

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::discardMainThreadTasks();
        dir.write("res/a.img", fakeImage(3, 2, 1));
        dir.write("res/b.img", fakeImage(1, 1, 2));
        files.reset();
        files.setAssetRoot(dir.path().string());
        files.addSearchPath("res");
        engine::installPlatform({.images = decoder});
    }
    // The loader stops first so that it cannot post another completion after the queue is emptied.
    // Leftover callbacks must not run later, because they refer to locals of a test body that has
    // already returned.
    void TearDown() override {
        cache.shutdown();
        engine::discardMainThreadTasks();
        engine::resetPlatform();
        files.reset();
    }
    void finishLoads() {
        cache.waitForLoader();
        engine::runMainThreadTasks();
    }

    TempDir dir;
    engine::Files& files = engine::Files::shared();
    // The fixture keeps its own share, so the records stay readable after a test resets or
    // replaces the platform.
    std::shared_ptr<FakeDecoder> decoder = std::make_shared<FakeDecoder>();
    // Declared last and therefore destroyed first, while the decoder and the directory still
    // exist.
    engine::TextureCache cache;
};

TEST_F(TextureCacheTest, AsyncCompletionsRunLaterOnTheMainThreadInRequestOrder) {
    // With b cached beforehand its later request needs no decoding, yet its completion must still
    // come third and not overtake the two before it.
    const engine::RefPtr<engine::Texture> b = cache.addImage("b.img");
    ASSERT_TRUE(b);
    struct Done {
        std::string name;
        engine::Texture* texture;
        std::thread::id thread;
    };
    std::vector<Done> done;
    LogCapture log;
    for (const char* name : {"a.img", "missing.img", "b.img", "a.img"}) {
        cache.addImageAsync(name, [&done, name](engine::Texture* t) {
            done.push_back({name, t, std::this_thread::get_id()});
        });
    }
    // The count includes the missing file and the cached b, and no load leaves it before its
    // completion has run on this thread.
    EXPECT_EQ(cache.pendingLoads(), 4u);
    cache.waitForLoader();
    EXPECT_TRUE(done.empty()) << "completions wait for the main thread's next frame";
    engine::runMainThreadTasks();

    ASSERT_EQ(done.size(), 4u);
    const char* order[] = {"a.img", "missing.img", "b.img", "a.img"};
    for (std::size_t i = 0; i < done.size(); ++i) {
        EXPECT_EQ(done[i].name, order[i]);
        EXPECT_EQ(done[i].thread, std::this_thread::get_id());
    }
    ASSERT_NE(done[0].texture, nullptr);
    EXPECT_EQ(done[0].texture->getPixelsWide(), 3);
    EXPECT_EQ(done[0].texture->getPixels()[0], 1);
    EXPECT_EQ(done[1].texture, nullptr);
    EXPECT_EQ(done[2].texture, b.get());
    // Both requests for a were decoded, because the first had not completed when the loader
    // reached the second. The later completion must hand out the texture already in the cache, not
    // one made from its own pixels.
    EXPECT_EQ(done[3].texture, done[0].texture) << "the same file gives the same texture";
    EXPECT_EQ(cache.pendingLoads(), 0u);
    EXPECT_EQ(cache.getTextureForKey("a.img"), done[0].texture);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("missing.img"), std::string::npos);
    // The synchronous load of b decoded on this thread, both requests for a on the loader.
    ASSERT_EQ(decoder->threads.size(), 3u);
    EXPECT_EQ(decoder->threads[0], std::this_thread::get_id());
    EXPECT_NE(decoder->threads[1], std::this_thread::get_id());
    EXPECT_NE(decoder->threads[2], std::this_thread::get_id());
}

TEST_F(TextureCacheTest, ATextureRemovedFromTheCacheLivesOnInItsUsers) {
    engine::RefPtr<engine::Texture> kept;
    cache.addImageAsync("a.img", [&](engine::Texture* t) {
        // The reference has to be taken before the removal, since the cache may hold the only
        // other one.
        kept = t;
        cache.removeTexture(t);  // what the game does once an atlas's frames are in
    });
    finishLoads();
    ASSERT_TRUE(kept);
    EXPECT_EQ(cache.textureCount(), 0u);
    EXPECT_EQ(kept->getPixelsHigh(), 2);
    // The one reference left is that of kept: neither the cache nor the finished load still holds
    // the texture.
    EXPECT_EQ(kept->getReferenceCount(), 1);
}

TEST_F(TextureCacheTest, BadImagesAndAMissingDecoderAreReportedByName) {
    dir.write("res/broken.img", "garbage");
    LogCapture log;
    EXPECT_EQ(cache.addImage("broken.img"), nullptr);
    // a.img is well formed, so the absent decoder is the only reason left for the next load to
    // fail.
    engine::resetPlatform();
    EXPECT_EQ(cache.addImage("a.img"), nullptr);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("broken.img\": not a fake image"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[1].find("a.img\": no image decoder is installed"), std::string::npos)
        << log.lines()[1];
}

TEST_F(TextureCacheTest, EncryptedTexturesLoadWithTheirKeyOnly) {
    const engine::TextureKey key = {11, 22, 33, 44};
    const std::string plain = fakeImage(2, 2, 9);
    const auto sealed = engine::encryptTexture(
        std::span(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()), key, 5);
    dir.write("res/secret.img", std::string(sealed.begin(), sealed.end()));

    for (int part = 0; part < 4; ++part) {
        cache.setTextureKeyPart(part, key[part]);
    }
    engine::Texture* texture = nullptr;
    cache.addImageAsync("secret.img", [&](engine::Texture* t) { texture = t; });
    finishLoads();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixels()[0], 9);
    EXPECT_NE(cache.addImage("a.img"), nullptr) << "plain images still load with a key set";

    engine::TextureCache otherKey;
    // Differs from the right key by one in the last part only, which must be enough to refuse the
    // file.
    otherKey.setTextureKey({11, 22, 33, 45});
    LogCapture log;
    EXPECT_EQ(otherKey.addImage("secret.img"), nullptr);
    // Valid parts are 0 to 3, so 4 is the first index past the key; it is logged and ignored.
    otherKey.setTextureKeyPart(4, 1);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("secret.img\": wrong texture key"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[1].find("part 4 ignored"), std::string::npos) << log.lines()[1];
}

TEST_F(TextureCacheTest, ShutdownDropsQueuedRequestsAndTheLoaderRestartsAfterwards) {
    // Five decodes of 20 ms need at least 100 ms, while queueing five requests takes far less, so
    // shutdown arrives with some still undecoded.
    decoder->delay = std::chrono::milliseconds(20);
    int called = 0;
    for (int i = 0; i < 5; ++i) {
        cache.addImageAsync("a.img", [&](engine::Texture*) { ++called; });
    }
    cache.shutdown();
    engine::runMainThreadTasks();
    // Zero also covers loads that were already decoded: their completions are dropped along with
    // the waiting requests.
    EXPECT_EQ(called, 0);
    EXPECT_EQ(cache.pendingLoads(), 0u);
    EXPECT_LT(decoder->threads.size(), 5u);

    // delay has no lock, so it may change only while no loader is running; shutdown has just ended
    // the last one.
    decoder->delay = std::chrono::milliseconds(0);
    // A texture adds 10 and a null adds 100, so a final 10 means one successful call; a late
    // callback from the dropped requests would make it 11.
    cache.addImageAsync("b.img", [&](engine::Texture* t) { called += t != nullptr ? 10 : 100; });
    finishLoads();
    EXPECT_EQ(called, 10);
}

TEST_F(TextureCacheTest, TheLoaderReleasesItsDecoderStateForItsThreadWhenItEnds) {
    cache.addImageAsync("a.img", nullptr);
    finishLoads();
    auto other = std::make_shared<FakeDecoder>();
    // The loader is still alive here. It has to notice the new decoder at its next load and
    // release what the old one kept for its thread.
    engine::installPlatform({.images = other});
    cache.addImageAsync("b.img", nullptr);
    finishLoads();
    ASSERT_EQ(decoder->threads.size(), 1u);
    ASSERT_EQ(decoder->released, decoder->threads) << "the first decoder is done with once replaced";
    EXPECT_TRUE(other->released.empty());
    cache.shutdown();
    EXPECT_EQ(other->released, other->threads);
    // Equal thread ids show that one loader thread served both decoders, so the first release came
    // from the swap and not from a thread ending.
    EXPECT_EQ(other->threads, decoder->threads);
}

TEST(TextureCachePng, DecodesPngFilesWithThePlatformDecoder) {
    const std::uint8_t png[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49,
                                0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06,
                                0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x13, 0x49, 0x44,
                                0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x0c, 0x81, 0x34,
                                0x08, 0x34, 0x00, 0x00, 0x49, 0x49, 0x09, 0x78, 0x28, 0xa0, 0xdb, 0x77, 0x00,
                                0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    TempDir dir;
    const auto path = dir.write("two.png", std::string(std::begin(png), std::end(png)));
    engine::installHeadlessPlatform();
    engine::TextureCache cache;
    engine::Texture* texture = nullptr;
    cache.addImageAsync(path.string(), [&](engine::Texture* t) { texture = t; });
    cache.waitForLoader();
    engine::runMainThreadTasks();
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->getPixelsWide(), 2);
    // Red and green, then blue and white, as RGBA. The white pixel keeps 255 in its colours beside
    // alpha 128, so colours are not premultiplied.
    const std::vector<std::uint8_t> expected = {255, 0, 0,   255, 0,   255, 0,   255,
                                                0,   0, 255, 255, 255, 255, 255, 128};
    EXPECT_EQ(texture->getPixels(), expected);

    // A damaged file fails on the loader thread, where SDL keeps the error
    // text; the leak checker sees whether the loader's end frees it.
    std::string damaged(std::begin(png), std::end(png));
    // The end chunk carries no data and takes 12 bytes (length, type and checksum, 4 each), so the
    // 13th byte from the end is the last one of the checksum before it.
    damaged[damaged.size() - 13] ^= 1;  // the image data's checksum, just before the end chunk
    const auto damagedPath = dir.write("damaged.png", damaged);
    LogCapture log;
    cache.addImageAsync(damagedPath.string(), [&](engine::Texture* t) { texture = t; });
    cache.waitForLoader();
    engine::runMainThreadTasks();
    // texture still pointed to the first image, so null here proves that the callback ran and
    // reported the failure.
    EXPECT_EQ(texture, nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("damaged.png"), std::string::npos) << log.lines()[0];
    cache.shutdown();
    engine::resetPlatform();
}

}  // namespace
