// The built assets decode, every frame lies inside its atlas, the shapes the
// screens rely on hold, and the generator gives the same bytes on every run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "app_icon.h"
#include "asset_list.h"
#include "built_assets.h"
#include "engine/frame_cache.h"
#include "paint.h"
#include "render.h"

namespace asset_test {
namespace {

namespace fs = std::filesystem;

// The painters' font stays loaded until the generator releases it; released
// after the last test, for the leak checker.
class PainterFontRelease : public ::testing::Environment {
public:
    void TearDown() override { assetgen::releaseFonts(); }
};
const ::testing::Environment* const kPainterFontRelease =
    ::testing::AddGlobalTestEnvironment(new PainterFontRelease);

TEST(AssetFiles, AtlasesDecodeAndHoldTheirFramesWithoutOverlap) {
    for (int i = 0; i < assetgen::kAtlasCount; ++i) {
        const std::string name = assetgen::atlasName(i);
        SCOPED_TRACE(name);
        std::string error;
        const auto list = readFrameList(resDir() + "/" + name + ".plist", name, &error);
        ASSERT_TRUE(list) << error;
        EXPECT_EQ(list->textureFileName, fs::path(name).filename().string() + ".png");
        const auto pic = decodePng(resDir() + "/" + name + ".png", &error);
        ASSERT_TRUE(pic) << error;
        EXPECT_EQ(pic->width, list->width);
        EXPECT_EQ(pic->height, list->height);
        std::vector<std::pair<std::string, FrameRect>> frames(list->frames.begin(), list->frames.end());
        for (size_t a = 0; a < frames.size(); ++a) {
            const FrameRect& r = frames[a].second;
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= pic->width &&
                        r.y + r.h <= pic->height)
                << frames[a].first << " lies outside the atlas";
            for (size_t b = a + 1; b < frames.size(); ++b) {
                const FrameRect& o = frames[b].second;
                const bool apart =
                    r.x + r.w <= o.x || o.x + o.w <= r.x || r.y + r.h <= o.y || o.y + o.h <= r.y;
                EXPECT_TRUE(apart) << frames[a].first << " overlaps " << frames[b].first;
            }
        }
    }
}

// A trimmed frame must draw exactly what its whole picture would: every pixel
// left out is fully transparent, the stored ones sit where the offset says,
// and a transparent row or column stays round them wherever the picture has
// room, so filtering at the edge reads what it read before. Untrimmed frames
// are stored whole.
TEST(AssetFiles, TrimmedFramesKeepEveryVisiblePixelInPlace) {
    const auto frames = allFrames();
    std::map<std::string, Picture> atlases;
    int trimmed = 0;
    for (const assetgen::FrameAsset& f : assetgen::frameAssets()) {
        SCOPED_TRACE(f.name);
        const FrameRect& r = frames.at(f.name);
        if (!f.trim) {
            EXPECT_TRUE(r.w == f.width && r.h == f.height && r.offsetX == 0 && r.offsetY == 0);
            continue;
        }
        if (!atlases.count(r.atlas)) {
            std::string error;
            auto pic = decodePng(resDir() + "/" + r.atlas + ".png", &error);
            ASSERT_TRUE(pic) << error;
            atlases[r.atlas] = std::move(*pic);
        }
        const Picture& atlas = atlases[r.atlas];
        // The stored box in the picture (pixels, y down).
        const int boxX = r.offsetX + (f.width - r.w) / 2;
        const int boxY = (f.height - r.h) / 2 - r.offsetY;
        ASSERT_EQ((f.width - r.w) % 2, 0);
        ASSERT_EQ((f.height - r.h) % 2, 0);
        ASSERT_TRUE(boxX >= 0 && boxY >= 0 && boxX + r.w <= f.width && boxY + r.h <= f.height);
        trimmed += r.w * r.h < f.width * f.height ? 1 : 0;

        cairo_surface_t* picture = assetgen::renderPicture(f.paint, f.width, f.height);
        const int stride = cairo_image_surface_get_stride(picture) / 4;
        const auto* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(picture));
        int misplaced = 0, leftOut = 0;
        bool edgeVisible = false;
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) {
                const uint32_t p = px[y * stride + x];
                const int alpha = int(p >> 24);
                const bool inBox = x >= boxX && x < boxX + r.w && y >= boxY && y < boxY + r.h;
                if (!inBox) {
                    leftOut += alpha != 0 ? 1 : 0;
                    continue;
                }
                const bool onEdge = x == boxX || y == boxY || x == boxX + r.w - 1 || y == boxY + r.h - 1;
                const bool pictureEdge = x == 0 || y == 0 || x == f.width - 1 || y == f.height - 1;
                edgeVisible = edgeVisible || (alpha != 0 && onEdge && !pictureEdge);
                const unsigned char* stored =
                    &atlas.rgba[(size_t(r.y + y - boxY) * size_t(atlas.width) + size_t(r.x + x - boxX)) * 4];
                // The atlas holds straight alpha, cairo premultiplied: compare
                // premultiplied, within rounding.
                bool same = stored[3] == alpha;
                for (int c = 0; c < 3 && same; ++c) {
                    const int premultiplied = int((p >> (16 - 8 * c)) & 0xff);
                    same = std::abs(stored[c] * alpha / 255 - premultiplied) <= 1;
                }
                misplaced += same ? 0 : 1;
            }
        }
        cairo_surface_destroy(picture);
        EXPECT_EQ(leftOut, 0) << "visible pixels left out of the stored box";
        EXPECT_EQ(misplaced, 0) << "stored pixels that differ from the picture's";
        EXPECT_FALSE(edgeVisible) << "no transparent border kept round the stored box";
    }
    EXPECT_GT(trimmed, 0) << "no frame is trimmed";
}

TEST(AssetFiles, EngineReadsEveryFrameList) {
    for (int i = 0; i < assetgen::kAtlasCount; ++i) {
        const std::string name = assetgen::atlasName(i);
        std::ifstream in(resDir() + "/" + name + ".plist");
        const std::string xml{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        engine::FrameList parsed;
        std::string error;
        ASSERT_TRUE(engine::parseFrameList(xml, parsed, error)) << name << ": " << error;
        std::string readError;
        const auto ours = readFrameList(resDir() + "/" + name + ".plist", name, &readError);
        ASSERT_TRUE(ours) << readError;
        ASSERT_EQ(parsed.frames.size(), ours->frames.size()) << name;
        EXPECT_EQ(parsed.textureFileName, ours->textureFileName);
        for (const engine::FrameDefinition& f : parsed.frames) {
            const FrameRect& r = ours->frames.at(f.name);
            EXPECT_EQ(f.rect.origin.x, r.x) << f.name;
            EXPECT_EQ(f.rect.origin.y, r.y) << f.name;
            EXPECT_EQ(f.rect.size.width, r.w) << f.name;
            EXPECT_EQ(f.rect.size.height, r.h) << f.name;
            EXPECT_FALSE(f.rotated) << f.name;
            EXPECT_EQ(f.offset.x, r.offsetX) << f.name;
            EXPECT_EQ(f.offset.y, r.offsetY) << f.name;
            EXPECT_EQ(f.sourceSize.width, r.sourceW) << f.name;
            EXPECT_EQ(f.sourceSize.height, r.sourceH) << f.name;
        }
    }
}

TEST(AssetFiles, SeparateImagesDecodeAtTheirListedSize) {
    for (const auto& image : assetgen::imageAssets()) {
        std::string error;
        const auto pic = decodePng(resDir() + "/" + image.path, &error);
        ASSERT_TRUE(pic) << error;
        EXPECT_EQ(pic->width, image.width) << image.path;
        EXPECT_EQ(pic->height, image.height) << image.path;
    }
}

// Launchers and window managers pick an icon by size: each must be square at
// its size, opaque in the middle and transparent in the corners.
TEST(AssetFiles, AppIconsAreSquareAtEveryThemeSize) {
    for (const int size : assetgen::kIconSizes) {
        std::string error;
        const auto pic = decodePng(resDir() + "/" + assetgen::iconPath(size), &error);
        ASSERT_TRUE(pic) << error;
        ASSERT_EQ(pic->width, size);
        ASSERT_EQ(pic->height, size);
        const auto alpha = [&](int x, int y) { return pic->rgba[(size_t(y) * size + x) * 4 + 3]; };
        EXPECT_EQ(alpha(size / 2, size / 2), 255) << size;
        EXPECT_EQ(alpha(0, 0), 0) << size;
    }
    std::ifstream svg(resDir() + "/" + assetgen::iconPath(0));
    std::string head(256, '\0');
    svg.read(head.data(), std::streamsize(head.size()));
    EXPECT_NE(head.find("<svg"), std::string::npos);
}

// The page's icons: the manifest's at their sizes (the maskable one opaque to
// its corners, for a launcher's mask to cut), and favicon.ico a directory of
// one PNG per size.
TEST(AssetFiles, PageIconsAndFavicon) {
    const auto square = [](const std::string& file, int size) {
        std::string error;
        const auto pic = decodePng(file, &error);
        EXPECT_TRUE(pic) << error;
        EXPECT_TRUE(pic && pic->width == size && pic->height == size) << file;
        return pic ? pic->rgba[3] : -1;  // the top left corner's alpha
    };
    for (const int size : assetgen::kPageIconSizes) {
        EXPECT_EQ(square(resDir() + "/" + assetgen::pageIconPath(size), size), 0);
    }
    EXPECT_EQ(square(resDir() + "/" + assetgen::maskableIconPath(), assetgen::kMaskableIconSize), 255);

    std::ifstream in(resDir() + "/" + assetgen::faviconPath(), std::ios::binary);
    const std::string ico((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto number = [&](size_t at, int bytes) {
        uint32_t value = 0;
        for (int i = bytes - 1; i >= 0; --i) {
            value = value << 8 | static_cast<unsigned char>(ico.at(at + i));
        }
        return value;
    };
    ASSERT_GE(ico.size(), 6u);
    EXPECT_EQ(number(2, 2), 1u);  // an icon
    ASSERT_EQ(number(4, 2), assetgen::kFaviconSizes.size());
    const fs::path scratch =
        fs::temp_directory_path() / ("favicon_test_" + std::to_string(getpid()) + ".png");
    for (size_t i = 0; i < assetgen::kFaviconSizes.size(); ++i) {
        const size_t entry = 6 + 16 * i;
        const int size = assetgen::kFaviconSizes[i];
        EXPECT_EQ(number(entry, 1), uint32_t(size));
        EXPECT_EQ(number(entry + 1, 1), uint32_t(size));
        const uint32_t length = number(entry + 8, 4);
        const uint32_t offset = number(entry + 12, 4);
        ASSERT_LE(size_t(offset) + length, ico.size());
        std::ofstream(scratch, std::ios::binary).write(ico.data() + offset, length);
        square(scratch.string(), size);
    }
    fs::remove(scratch);
}

// Frames the screens stretch as nine-slice images, with the cap insets they
// use (x, y, width, height of the stretchable centre): the centre and the caps
// on all four sides must lie inside the frame.
TEST(AssetFiles, NineSliceFramesHoldTheirCapInsets) {
    struct Caps {
        const char* frame;
        int x, y, w, h;
    };
    const Caps table[] = {
        {"kelv1_head_back1_0.png", 10, 10, 55, 14},      // game screen's centre panel
        {"kelv1_head_back1_0.png", 10, 10, 14, 55},      // level map's title plate
        {"kelv1_msgbox_back2_0.png", 32, 136, 4, 4},     // dialog back panel
        {"kelv1_msgbox_title0_0.png", 400, 40, 10, 10},  // dialog title strip
        {"kelv1_btn_common5_0.png", 30, 30, 10, 10},     // dialog buttons
        {"kelv1_btn_common5_1.png", 30, 30, 10, 10},
        {"kelv1_main_btn0_0.png", 30, 30, 28, 28},  // menu buttons
        {"kelv1_main_btn1_0.png", 30, 30, 28, 28},
        {"kelv1_level_scroll_bar0_0.png", 20, 20, 88, 88},  // map scroll thumb
        {"kelv1_level_tips0_0.png", 50, 76, 8, 4},          // tips bubbles
        {"kelv1_level_tips1_0.png", 50, 76, 8, 4},
    };
    const auto frames = allFrames();
    for (const Caps& c : table) {
        const auto it = frames.find(c.frame);
        ASSERT_NE(it, frames.end()) << c.frame;
        EXPECT_LT(c.x + c.w, it->second.w) << c.frame << ": no room for the right cap";
        EXPECT_LT(c.y + c.h, it->second.h) << c.frame << ": no room for the bottom cap";
    }
}

TEST(AssetFiles, TitleLettersShareTheSizeOfLetterZero) {
    // Letter 0 gives the touch band and the hit box of all seven.
    const auto frames = allFrames();
    const FrameRect first = frames.at("kelv1_title1_0.png");
    for (int i = 1; i < 7; ++i) {
        const FrameRect r = frames.at("kelv1_title1_" + std::to_string(i) + ".png");
        EXPECT_EQ(r.w, first.w) << i;
        EXPECT_EQ(r.h, first.h) << i;
    }
}

float peakOf(const std::vector<float>& s) {
    float peak = 0;
    for (float v : s) {
        peak = std::max(peak, std::fabs(v));
    }
    return peak;
}

// RMS of the loudest 50 ms: how loud a sound is heard.
float loudestWindowRms(const std::vector<float>& s, long rate) {
    const size_t window = std::min(s.size(), static_cast<size_t>(rate / 20));
    double best = 0;
    for (size_t start = 0; start + window <= s.size(); start += window / 5) {
        double sum = 0;
        for (size_t i = start; i < start + window; ++i) {
            sum += double(s[i]) * s[i];
        }
        best = std::max(best, sum / window);
    }
    return static_cast<float>(std::sqrt(best));
}

TEST(AssetFiles, SoundsDecodeEquallyLoudAndUnclipped) {
    for (const auto& sound : assetgen::soundAssets()) {
        SCOPED_TRACE(sound.path);
        std::string error;
        const auto audio = decodeMp3(resDir() + "/" + sound.path, &error);
        ASSERT_TRUE(audio) << error;
        EXPECT_EQ(audio->rate, assetgen::kSampleRate);
        EXPECT_EQ(audio->channels, 1);
        const double seconds = static_cast<double>(audio->samples.size()) / audio->rate;
        EXPECT_GT(seconds, 0.03);
        EXPECT_LT(peakOf(audio->samples), 0.999f) << "clipped";
        // Sounds that peak early (clicks) may stay a little below the others.
        const float level = loudestWindowRms(audio->samples, audio->rate);
        EXPECT_GT(level, 0.12f) << "quieter than the others";
        EXPECT_LT(level, 0.22f) << "louder than the others";
        if (sound.loop) {
            EXPECT_GE(seconds, 30.0);
        } else {
            EXPECT_LT(seconds, 6.0);
        }
    }
}

TEST(AssetFiles, MusicLoopJoinsWithoutAClick) {
    std::string error;
    const auto audio = decodeMp3(resDir() + "/sound/bgm.mp3", &error);
    ASSERT_TRUE(audio) << error;
    const auto& s = audio->samples;
    // The encoder's delay and padding are trimmed, so the music is exactly a
    // whole number of its 2.5-second bars long...
    EXPECT_EQ(s.size() % static_cast<size_t>(2.5 * assetgen::kSampleRate), 0u);
    // ...and the step from the last sample to the first is no bigger than the
    // steps the music makes anyway.
    std::vector<float> steps;
    for (size_t i = 1; i < s.size(); ++i) {
        steps.push_back(std::fabs(s[i] - s[i - 1]));
    }
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
    const float usual = steps[steps.size() * 999 / 1000];
    EXPECT_LE(std::fabs(s.front() - s.back()), usual);
    // No silence at the seam either: the start is as loud as the music around it.
    auto rms = [&](size_t from, size_t n) {
        double sum = 0;
        for (size_t i = from; i < from + n; ++i) {
            sum += double(s[i]) * s[i];
        }
        return std::sqrt(sum / n);
    };
    const size_t tenth = assetgen::kSampleRate / 10;
    EXPECT_GT(rms(0, tenth), 0.1 * rms(s.size() / 2, tenth));
    EXPECT_GT(rms(s.size() - tenth, tenth), 0.1 * rms(s.size() / 2, tenth));
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AssetFiles, GeneratorWritesTheSameBytesOnEveryRunAndAContactSheet) {
    const fs::path dir = fs::temp_directory_path() / ("kelvara_assets_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string command = std::string(KELVARA_ASSETGEN) + " --out " + (dir / "res").string() +
                                " --contact-sheet " + (dir / "sheet.png").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    size_t compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir / "res")) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const fs::path built = fs::path(resDir()) / fs::relative(entry.path(), dir / "res");
        EXPECT_TRUE(readAll(entry.path()) == readAll(built)) << built << " differs between two runs";
        ++compared;
    }
    EXPECT_EQ(compared, 2 * assetgen::kAtlasCount + assetgen::imageAssets().size() +
                            assetgen::soundAssets().size() + assetgen::kIconSizes.size() + 1 +
                            assetgen::kPageIconSizes.size() + 2);  // the maskable icon and the favicon
    std::string error;
    const auto sheet = decodePng((dir / "sheet.png").string(), &error);
    EXPECT_TRUE(sheet) << error;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace asset_test
