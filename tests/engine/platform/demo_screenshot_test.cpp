// The program end to end: the demo scene rendered headless at 1 s, checked at
// probe pixels, and (under Xvfb, where available) the desktop window's own
// screenshot compared with it.

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/demo_scene.h"
#include "backends/png_codec.h"

namespace {

namespace fs = std::filesystem;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

const std::string kProgram = std::string(KELVARA_BINARY_DIR) + "/app/kelvara";

SurfacePtr loadRgba(const fs::path& path) {
    std::string error;
    return SurfacePtr(engine::loadPngSurface(path.string(), error));
}

engine::Color3B pixelAt(SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2]};
}

// A design point (y up, 720 x 1280) on a picture of any size.
engine::Color3B probe(SDL_Surface* s, engine::Vec2 design) {
    const float scale = static_cast<float>(s->w) / 720.0f;
    return pixelAt(s, static_cast<int>(design.x * scale), static_cast<int>((1280 - design.y) * scale));
}

int distance(engine::Color3B a, engine::Color3B b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

struct BlockDifference {
    int blocks = 0;
    int differing = 0;
};

// The same draw list through two rasterisers (SDL's OpenGL renderer samples
// scaled text and images its own way): 4 x 4 blocks compared by their mean
// colour, leaving out what moves (the window runs on real time).
BlockDifference compareStillBlocks(SDL_Surface* a, SDL_Surface* b) {
    auto moving = [&](int x, int y) {
        const engine::Vec2 design(x * 720.0f / a->w, 1280 - y * 720.0f / a->w);
        return std::any_of(std::begin(kDemoMovingAreas), std::end(kDemoMovingAreas),
                           [&](const engine::Rect& r) { return r.containsPoint(design); });
    };
    constexpr int kBlock = 4;
    BlockDifference result;
    for (int by = 0; by + kBlock <= a->h; by += kBlock) {
        for (int bx = 0; bx + kBlock <= a->w; bx += kBlock) {
            if (moving(bx, by) || moving(bx + kBlock - 1, by + kBlock - 1)) {
                continue;
            }
            int sum[2][3] = {};
            for (int y = by; y < by + kBlock; ++y) {
                for (int x = bx; x < bx + kBlock; ++x) {
                    const engine::Color3B pa = pixelAt(a, x, y);
                    const engine::Color3B pb = pixelAt(b, x, y);
                    sum[0][0] += pa.r, sum[0][1] += pa.g, sum[0][2] += pa.b;
                    sum[1][0] += pb.r, sum[1][1] += pb.g, sum[1][2] += pb.b;
                }
            }
            int d = 0;
            for (int c = 0; c < 3; ++c) {
                d = std::max(d, std::abs(sum[0][c] - sum[1][c]) / (kBlock * kBlock));
            }
            ++result.blocks;
            result.differing += d > 24 ? 1 : 0;
        }
    }
    return result;
}

class DemoScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kelvara_demo_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    int runProgram(const std::string& prefix, const std::string& args) {
        const std::string command = prefix + " '" + kProgram + "' " + args + " --lang en --data-dir '" +
                                    (dir_ / "data").string() + "' > '" + (dir_ / "log.txt").string() +
                                    "' 2>&1";
        return std::system(command.c_str());
    }

    // The program's exit status (-1 when it did not exit), with what it wrote
    // to each stream. `prefix` goes before the program (environment, timeout).
    int run(const std::string& args, std::string& out, std::string& err, const std::string& prefix = "") {
        const fs::path o = dir_ / "out.txt";
        const fs::path e = dir_ / "err.txt";
        const std::string command =
            prefix + " '" + kProgram + "' " + args + " > '" + o.string() + "' 2> '" + e.string() + "'";
        const int status = std::system(command.c_str());
        auto slurp = [](const fs::path& p) {
            std::ifstream in(p);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        out = slurp(o);
        err = slurp(e);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir_;
};

TEST_F(DemoScreenshotTest, HeadlessFrameAtOneSecondShowsTheDemoScene) {
    const fs::path shot = dir_ / "demo.png";
    ASSERT_EQ(runProgram("", "--headless --screenshot '" + shot.string() + "' --after 1 --demo"), 0);
    SurfacePtr picture = loadRgba(shot);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->w, 360);  // 720 x 1280 at the default zoom of 0.5
    EXPECT_EQ(picture->h, 640);
    SDL_Surface* s = picture.get();

    const engine::Color3B veil{static_cast<uint8_t>(kDemoSky.r + (255 - kDemoSky.r) * 128 / 255),
                               static_cast<uint8_t>(kDemoSky.g + (255 - kDemoSky.g) * 128 / 255),
                               static_cast<uint8_t>(kDemoSky.b + (255 - kDemoSky.b) * 128 / 255)};
    struct Probe {
        const char* what;
        engine::Vec2 at;
        engine::Color3B expected;
    };
    const Probe probes[] = {
        {"sky", kDemoProbeSky, kDemoSky},
        {"orange panel", kDemoProbeOrange, kDemoOrange},
        {"half-opaque panel", kDemoProbeVeil, veil},
        {"turning square at 1 s (half a turn, back to scale 1)", kDemoProbeSpinner, kDemoSpinnerColor},
        {"first scroll-view row", kDemoProbeRow, kDemoRowColor},
    };
    for (const Probe& p : probes) {
        EXPECT_LE(distance(probe(s, p.at), p.expected), 2) << p.what;
    }
    // The square has turned: its corner at rest lies outside it at 45 degrees
    // of any turn other than a quarter, but a half turn looks like no turn, so
    // the edge just outside the resting square must be sky.
    EXPECT_LE(distance(probe(s, kDemoProbeSpinner + engine::Vec2(50, 0)), kDemoSky), 2);

    // The four-script label drew text over the sky in its band.
    int textPixels = 0;
    for (float y = kDemoScriptsBand.getMinY(); y < kDemoScriptsBand.getMaxY(); y += 2) {
        for (float x = kDemoScriptsBand.getMinX(); x < kDemoScriptsBand.getMaxX(); x += 2) {
            textPixels += distance(probe(s, {x, y}), kDemoSky) > 40 ? 1 : 0;
        }
    }
    EXPECT_GT(textPixels, 400) << "no text in the four-script label";

    // The atlases loaded: the nine-slice dialog panel is not sky.
    EXPECT_GT(distance(probe(s, {190, 620}), kDemoSky), 40);
}

TEST_F(DemoScreenshotTest, HelpVersionAndBadArgumentsAnswerOnTheRightStream) {
    std::string out;
    std::string err;
    EXPECT_EQ(run("--help", out, err), 0);
    EXPECT_NE(out.find("--screenshot FILE"), std::string::npos);
    EXPECT_EQ(err, "");
    EXPECT_EQ(run("--version", out, err), 0);
    EXPECT_EQ(out.rfind("kelvara ", 0), 0u) << out;
    EXPECT_EQ(run("--scale 9", out, err), 2);
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("--scale"), std::string::npos);
    // A data directory of the test's own: the default one may be held by a
    // game (or another test) running at the same time.
    EXPECT_EQ(
        run("--headless --screenshot /no/such/dir/shot.png --data-dir '" + (dir_ / "data").string() + "'",
            out, err),
        1);
    EXPECT_NE(err.find("/no/such/dir/shot.png"), std::string::npos) << err;
    // A device that takes nothing: the write fails late, at the flush, and
    // the path is left as it was (a writer that removes what it failed to
    // write would remove the device).
    ASSERT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_EQ(
        run("--headless --screenshot /dev/full --data-dir '" + (dir_ / "data").string() + "'", out, err), 1);
    EXPECT_NE(err.find("/dev/full cannot be written: No space left on device"), std::string::npos) << err;
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(DemoScreenshotTest, ADataDirectoryTooLongForTheDatabaseIsRefusedAtStart) {
    // Made of components short enough for the file system.
    auto directoryOf = [&](std::size_t length) {
        std::string path = dir_.string();
        while (path.size() < length) {
            const std::size_t part = std::min<std::size_t>(100, length - path.size() - 1);
            path.push_back('/');
            path.append(part, 'd');
        }
        return path;
    };
    std::string out;
    std::string err;
    const std::string tooLong = directoryOf(500);
    fs::create_directories(tooLong);
    EXPECT_EQ(run("--headless --screenshot '" + (dir_ / "a.png").string() + "' --data-dir '" + tooLong + "'",
                  out, err),
              1);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("is too long for the settings database"), std::string::npos) << err;
    EXPECT_TRUE(fs::is_empty(tooLong));
    const std::string longest = directoryOf(480);
    EXPECT_EQ(run("--headless --screenshot '" + (dir_ / "b.png").string() + "' --data-dir '" + longest + "'",
                  out, err),
              0)
        << err;
    EXPECT_TRUE(fs::exists(fs::path(longest) / "settings.db"));
}

TEST_F(DemoScreenshotTest, WithoutItsFilesOrADisplayItStopsAtOnceSayingWhy) {
    // Lines of the program's own (libraries may add theirs).
    auto ownLines = [](const std::string& text) {
        int n = 0;
        for (size_t at = text.find("kelvara"); at != std::string::npos; at = text.find("kelvara", at + 1)) {
            n += at == 0 || text[at - 1] == '\n' || text[at - 1] == '[' ? 1 : 0;
        }
        return n;
    };
    const struct {
        const char* what;
        std::string prefix;
        const char* says;
    } cases[] = {
        {"no res/ folder", "KELVARA_ASSETS='" + dir_.string() + "' timeout 20", "no res/ folder"},
        {"no display", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20", "--headless"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out;
        std::string err;
        EXPECT_EQ(run("--data-dir '" + (dir_ / "data").string() + "'", out, err, c.prefix), 1);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(ownLines(out + err), 1) << out << err;
    }
}

// Xvfb offers OpenGL no GPU: left to itself the window draws with the
// software renderer; asked, with OpenGL (Mesa's software rasteriser).
TEST_F(DemoScreenshotTest, DesktopWindowUnderXvfbShowsTheSamePictureWithEitherRenderer) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const fs::path headless = dir_ / "headless.png";
    ASSERT_EQ(runProgram("", "--headless --screenshot '" + headless.string() + "' --after 1 --demo"), 0);
    SurfacePtr a = loadRgba(headless);
    ASSERT_TRUE(a);
    const struct {
        const char* environment;
        const char* renderer;
    } cases[] = {{"", "software"}, {"SDL_RENDER_DRIVER=opengl", "opengl"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.renderer);
        const fs::path desktop = dir_ / (std::string(c.renderer) + ".png");
        // Mesa's OpenGL driver keeps allocations to the end of the process; leak
        // checking is for our code, which the headless run covers.
        // Two tries: parallel tests starting X servers at once may race for a display number.
        // The zoom is the headless one: the window would otherwise suit the 1400-high screen.
        int rc = -1;
        for (int attempt = 0; attempt < 2 && rc != 0; ++attempt) {
            rc = runProgram(std::string("ASAN_OPTIONS=detect_leaks=0 ") + c.environment +
                                " xvfb-run -a -s '-screen 0 800x1400x24'",
                            "--scale 0.5 --screenshot '" + desktop.string() + "' --after 1 --demo");
        }
        ASSERT_EQ(rc, 0) << "the desktop program failed under Xvfb; see its log";
        std::ifstream logFile(dir_ / "log.txt");
        const std::string log(std::istreambuf_iterator<char>(logFile), {});
        EXPECT_NE(log.find(std::string(", ") + c.renderer + " renderer"), std::string::npos) << log;
        SurfacePtr b = loadRgba(desktop);
        ASSERT_TRUE(b);
        ASSERT_EQ(a->w, b->w);
        ASSERT_EQ(a->h, b->h);
        const BlockDifference d = compareStillBlocks(a.get(), b.get());
        EXPECT_LT(d.differing, d.blocks / 100) << d.differing << " of " << d.blocks << " blocks differ";
    }
}
}  // namespace
