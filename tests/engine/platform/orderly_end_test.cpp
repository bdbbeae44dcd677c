// The real program in a window on an X server of the test's own, ended from
// outside in each way a desktop session ends it: SIGTERM, SIGINT, SIGHUP (a
// terminal hung up) and the X server going away. A switch changed just before
// is found in the store afterwards.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/settings_store.h"
#include "records/game_records.h"
#include "records/save.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kProgram = std::string(KELVARA_BINARY_DIR) + "/app/kelvara";

// The music switch's track in the settings dialog at zoom 0.5 (window pixels,
// y down); the knob sits at the other end.
constexpr int kMusicSwitchX = 253;
constexpr int kMusicSwitchY = 278;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

pid_t spawn(const std::vector<std::string>& args, const fs::path& output) {
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    return failed ? 0 : pid;
}

// The exit status, or 128 + the signal that ended it; -1 when it is still
// running after `wait`.
int waitFor(pid_t pid, std::chrono::milliseconds wait) {
    for (auto until = std::chrono::steady_clock::now() + wait; std::chrono::steady_clock::now() < until;) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(10ms);
    }
    return -1;
}

// A pixel of a window dump in the X window dump format (xwd), as RGB.
struct Rgb {
    int r = 0, g = 0, b = 0;
};

std::optional<Rgb> xwdPixel(const std::string& dump, int x, int y) {
    auto word = [&dump](std::size_t index) {
        const auto* p = reinterpret_cast<const unsigned char*>(dump.data()) + index * 4;
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    };
    if (dump.size() < 100) {
        return std::nullopt;
    }
    const std::uint32_t headerSize = word(0), width = word(4), height = word(5), byteOrder = word(7),
                        bitsPerPixel = word(11), bytesPerLine = word(12), ncolors = word(19);
    const std::size_t at = headerSize + ncolors * 12 + std::size_t(y) * bytesPerLine + std::size_t(x) * 4;
    if (bitsPerPixel != 32 || x >= int(width) || y >= int(height) || at + 4 > dump.size()) {
        return std::nullopt;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(dump.data()) + at;
    const std::uint32_t pixel = byteOrder == 0 ? std::uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0]
                                               : std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    return Rgb{int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF)};
}

bool green(Rgb c) {
    return c.g - c.r > 80;
}
bool grey(Rgb c) {
    return std::abs(c.g - c.r) < 10 && std::abs(c.b - c.r) < 10 && c.r > 180;
}

class OrderlyEnd : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kelvara-end-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        startServer();
    }
    void TearDown() override {
        for (pid_t* pid : {&game_, &server_}) {
            if (*pid > 0) {
                ::kill(*pid, SIGKILL);
                ::waitpid(*pid, nullptr, 0);
            }
        }
        fs::remove_all(dir_);
    }

    // An X server on a free display, which it names on a pipe once it is ready.
    void startServer() {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_adddup2(&files, fds[1], 3);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {"Xvfb", "-displayfd",  "3",         "-noreset", "-screen",
                              "0",    "800x1000x24", "-nolisten", "tcp",      nullptr};
        const int failed = posix_spawnp(&server_, "Xvfb", &files, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&files);
        ::close(fds[1]);
        if (failed) {
            ::close(fds[0]);
            server_ = 0;
            GTEST_SKIP() << "no Xvfb here";
        }
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        ::close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb named no display";
        display_ = ":" + number;
    }

    std::string onDisplay(const std::string& command) const { return "DISPLAY=" + display_ + " " + command; }

    // The colour under the music switch's track, from a dump of the window.
    std::optional<Rgb> musicTrack() {
        const fs::path dump = dir_ / "window.xwd";
        const std::string command =
            onDisplay("xwd -silent -name Kelvara > '" + dump.string() + "' 2> /dev/null");
        if (std::system(command.c_str()) != 0) {
            return std::nullopt;
        }
        return xwdPixel(readFile(dump), kMusicSwitchX, kMusicSwitchY);
    }

    // Waits up to `wait` until `want` has held for the track's colour for
    // `steady` (a dialog still flipping in shows the track on its way).
    bool waitForTrack(bool (*want)(Rgb), std::chrono::seconds wait, std::chrono::milliseconds steady) {
        using Clock = std::chrono::steady_clock;
        std::optional<Clock::time_point> since;
        for (auto until = Clock::now() + wait; Clock::now() < until;) {
            const std::optional<Rgb> track = musicTrack();
            if (!track || !want(*track)) {
                since.reset();
            } else if (!since) {
                since = Clock::now();
            } else if (Clock::now() - *since >= steady) {
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    // Starts the game on the settings dialog and switches the music off.
    void switchMusicOffInTheGame() {
        // The window's libraries (D-Bus, Mesa) keep allocations to the end of
        // the process; leak checking is for our code, which headless runs cover.
        game_ = spawn(
            {"env", "DISPLAY=" + display_, "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1", kProgram, "--lang",
             "en", "--scale", "0.5", "--open", "settings", "--data-dir", (dir_ / "data").string()},
            dir_ / "log.txt");
        ASSERT_GT(game_, 0);
        ASSERT_TRUE(waitForTrack(green, 60s, 1000ms)) << "the settings dialog did not show\n"
                                                      << readFile(dir_ / "log.txt");
        const std::string click =
            onDisplay("xdotool search --name Kelvara mousemove --window %1 " + std::to_string(kMusicSwitchX) +
                      " " + std::to_string(kMusicSwitchY) + " click 1 > /dev/null 2>&1");
        ASSERT_EQ(std::system(click.c_str()), 0);
        ASSERT_TRUE(waitForTrack(grey, 10s, 100ms)) << "the tap did not switch the music off";
    }

    // The music switch as the store holds it (1 when nothing was stored).
    std::uint8_t storedMusicSwitch() {
        engine::SettingsStore::setDataDirectory((dir_ / "data").string());
        GameSaveData record;
        Save::loadData(&record, kGameSaveKey);
        engine::SettingsStore::setDataDirectory("");
        return record.musicOn;
    }

    fs::path dir_;
    std::string display_;
    pid_t server_ = 0;
    pid_t game_ = 0;
};

TEST_F(OrderlyEnd, EachEndSignalEndsInOrderAndKeepsTheSwitch) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        fs::remove_all(dir_ / "data");
        switchMusicOffInTheGame();
        ASSERT_EQ(::kill(game_, signal), 0);
        EXPECT_EQ(waitFor(game_, 20s), 0) << readFile(dir_ / "log.txt");
        game_ = 0;
        EXPECT_EQ(storedMusicSwitch(), 0);
        EXPECT_NE(readFile(dir_ / "log.txt").find("received: ending in order"), std::string::npos);
        fs::remove(dir_ / "log.txt");
    }
}

TEST_F(OrderlyEnd, ALostDisplaySavesBeforeTheEnd) {
    switchMusicOffInTheGame();
    ASSERT_EQ(::kill(server_, SIGTERM), 0);
    ::waitpid(server_, nullptr, 0);
    server_ = 0;
    EXPECT_EQ(waitFor(game_, 20s), 1) << readFile(dir_ / "log.txt");
    game_ = 0;
    EXPECT_EQ(storedMusicSwitch(), 0);
    const std::string log = readFile(dir_ / "log.txt");
    EXPECT_NE(log.find("the connection to the display was lost: saving, then ending"), std::string::npos)
        << log;
}

}  // namespace
