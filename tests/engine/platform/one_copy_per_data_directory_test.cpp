// Two copies of the program on one data directory: the second refuses to
// start and touches nothing; the first one's lock goes with it, also when it
// is killed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "engine/data_directory_lock.h"
#include "engine/settings_store.h"
#include "own_x_server.h"

// POSIX leaves it to the program to declare this variable; startFirstCopy() passes it on so that
// the spawned copy gets the test's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::DataDirectoryLock;

const std::string kProgram = std::string(KELVARA_BINARY_DIR) + "/app/kelvara";

// A file that cannot be opened reads as an empty string, because the stream iterator is then at
// its end from the start.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every file below `dir` with a digest of its bytes.
std::map<std::string, std::size_t> contentsOf(const fs::path& dir) {
    std::map<std::string, std::size_t> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        // Directories count as 0, so one that appears or vanishes still changes the map through
        // its key. Changed bytes show in the hash; a mere change of timestamps does not show.
        files[entry.path().string()] =
            entry.is_regular_file() ? std::hash<std::string>{}(readFile(entry.path())) : 0;
    }
    return files;
}

class OneCopyPerDataDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp() overwrites the six X in place, so it needs a writable buffer, and `pattern`
        // holds the real name afterwards.
        std::string pattern = (fs::temp_directory_path() / "kelvara-copies-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // Only the path is set here, not the directory made. The screenshot and the error file go
        // beside it in `dir_`, where the comparison of the data directory's contents does not see
        // them.
        data_ = dir_ / "data";
    }
    void TearDown() override {
        // The guard matters: kill() with process id 0 would signal the test's whole process group.
        // The copy is ended and reaped before its directory is removed, so it cannot write there
        // meanwhile.
        if (first_ > 0) {
            ::kill(first_, SIGKILL);
            ::waitpid(first_, nullptr, 0);
        }
        fs::remove_all(dir_);
    }

    // Runs a copy up to its first frame; answers its exit code and fills
    // `errors` with what it wrote to standard error.
    int runToFirstFrame(std::string& errors) {
        const fs::path errorFile = dir_ / "errors.txt";
        const std::string command = "'" + kProgram + "' --headless --screenshot '" +
                                    (dir_ / "shot.png").string() + "' --after 0 --lang en --data-dir '" +
                                    data_.string() + "' > /dev/null 2> '" + errorFile.string() + "'";
        // system() returns once the command has ended, so the error file is complete when it is
        // read.
        const int status = std::system(command.c_str());
        errors = readFile(errorFile);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Starts a copy that keeps running (headless, real time) until killed.
    void startFirstCopy() {
        const std::string dataDir = data_.string();
        // The list must end in a null pointer. The pointers borrow from `kProgram` and `dataDir`,
        // which both outlive the spawn call.
        const char* argv[] = {kProgram.c_str(), "--headless",    "--lang", "en",
                              "--data-dir",     dataDir.c_str(), nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        // posix_spawn() returns an error number instead of setting errno, hence the comparison
        // with 0.
        ASSERT_EQ(posix_spawn(&first_, kProgram.c_str(), &quiet, nullptr, const_cast<char**>(argv), environ),
                  0);
        posix_spawn_file_actions_destroy(&quiet);
    }

    static void expectRefused(int exitCode, const std::string& errors, const fs::path& data) {
        EXPECT_NE(exitCode, 0);
        // Exactly one newline means that the refusal is a single line, which must also name the
        // directory in question.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_NE(errors.find("another copy of the game is using"), std::string::npos) << errors;
        EXPECT_NE(errors.find(data.string()), std::string::npos) << errors;
    }

    fs::path dir_;
    fs::path data_;
    // 0 means that TearDown() has no copy to kill.
    pid_t first_ = 0;
};

TEST_F(OneCopyPerDataDirectory, ASecondCopyRefusesToStartAndTouchesNothing) {
    ASSERT_TRUE(engine::SettingsStore::open(data_.string())->setBinary("k", std::vector<std::uint8_t>{1, 2}));
    std::string errors;
    {
        // Held here as a running copy holds it.
        const DataDirectoryLock held = DataDirectoryLock::acquire(data_.string());
        ASSERT_EQ(held.outcome(), DataDirectoryLock::Outcome::Held);
        // Taken while the lock is held, so whatever acquiring it leaves in the directory is in
        // both snapshots.
        const auto before = contentsOf(data_);
        // `errors` is passed by reference, so the checks see the text that runToFirstFrame() put
        // there, in whatever order the arguments are evaluated.
        expectRefused(runToFirstFrame(errors), errors, data_);
        EXPECT_EQ(contentsOf(data_), before);
        EXPECT_FALSE(fs::exists(dir_ / "shot.png"));
    }
    // `held` went out of scope with the block above, so the same command must now succeed.
    EXPECT_EQ(runToFirstFrame(errors), 0) << errors;
    EXPECT_TRUE(fs::exists(dir_ / "shot.png"));
}

TEST_F(OneCopyPerDataDirectory, ARunningCopyKeepsOthersOutUntilItIsKilled) {
    startFirstCopy();
    // It opens its settings only once it holds the lock.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(data_ / engine::SettingsStore::kFileName) &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(fs::exists(data_ / engine::SettingsStore::kFileName)) << "the first copy did not start";
    EXPECT_EQ(DataDirectoryLock::acquire(data_.string()).outcome(), DataDirectoryLock::Outcome::InUse);
    std::string errors;
    expectRefused(runToFirstFrame(errors), errors, data_);

    // SIGKILL cannot be caught, so the copy gets no chance to give up its lock itself. Waiting for
    // it makes sure that it is gone before the next copy starts.
    ASSERT_EQ(::kill(first_, SIGKILL), 0);
    ::waitpid(first_, nullptr, 0);
    // The process id may be reused once reaped; without this reset TearDown() could signal a
    // stranger.
    first_ = 0;
    EXPECT_EQ(runToFirstFrame(errors), 0) << errors;
}

// The part of a dump of the whole screen (xwd -root) that is not black, the
// colour of an empty Xvfb screen: left, top, right, bottom; nullopt when the
// screen is empty or the dump is not one of 32-bit pixels.
std::optional<std::array<int, 4>> drawnArea(const std::string& dump) {
    auto word = [&dump](std::size_t index) {
        const auto* p = reinterpret_cast<const unsigned char*>(dump.data()) + index * 4;
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    };
    if (dump.size() < 100 || word(11) != 32) {
        return std::nullopt;
    }
    const std::uint32_t width = word(4), height = word(5), bytesPerLine = word(12);
    const std::size_t start = word(0) + std::size_t(word(19)) * 12;
    std::optional<std::array<int, 4>> area;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t at = start + std::size_t(y) * bytesPerLine + std::size_t(x) * 4;
            if (at + 4 > dump.size() ||
                (dump[at] == 0 && dump[at + 1] == 0 && dump[at + 2] == 0 && dump[at + 3] == 0)) {
                continue;
            }
            if (!area) {
                area = std::array<int, 4>{int(x), int(y), int(x), int(y)};
            }
            auto& [left, top, right, bottom] = *area;
            left = std::min(left, int(x));
            top = std::min(top, int(y));
            right = std::max(right, int(x));
            bottom = std::max(bottom, int(y));
        }
    }
    return area;
}

// Started from the launcher (standard error goes to no terminal), a copy in a
// window says why it does not start in a window of its own too: on the test's
// own, otherwise empty, screen a message box shows and the copy waits until
// the player presses its button.
TEST_F(OneCopyPerDataDirectory, FromTheLauncherTheRefusalShowsInAWindow) {
    kelvara_test::OwnXServer x;
    if (!x.start() || std::system("command -v xdotool xwd > /dev/null") != 0) {
        GTEST_SKIP() << "no Xvfb, xdotool or xwd here";
    }
    const DataDirectoryLock held = DataDirectoryLock::acquire(data_.string());
    ASSERT_EQ(held.outcome(), DataDirectoryLock::Outcome::Held);
    const fs::path errorFile = dir_ / "errors.txt";
    const std::string display = "DISPLAY=" + x.display();
    const std::string dataDir = data_.string();
    // The window's libraries keep allocations to the end of the process (see the orderly end's test).
    const char* argv[] = {"env",
                          display.c_str(),
                          "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1",
                          kProgram.c_str(),
                          "--lang",
                          "en",
                          "--data-dir",
                          dataDir.c_str(),
                          nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t copy = 0;
    ASSERT_EQ(posix_spawnp(&copy, "env", &files, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&files);
    auto ended = [&](std::chrono::seconds wait, int& status) {
        for (auto until = std::chrono::steady_clock::now() + wait;
             std::chrono::steady_clock::now() < until;) {
            if (::waitpid(copy, &status, WNOHANG) == copy) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    };

    const fs::path dump = dir_ / "screen.xwd";
    const std::string takeDump = x.onDisplay("xwd -root -silent > '" + dump.string() + "'");
    std::optional<std::array<int, 4>> box;
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         !box && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (std::system(takeDump.c_str()) == 0) {
            box = drawnArea(readFile(dump));
        }
    }
    int status = 0;
    if (!box) {
        ::kill(copy, SIGKILL);
        ::waitpid(copy, nullptr, 0);
        FAIL() << "nothing showed on the screen\n" << readFile(errorFile);
    }
    EXPECT_FALSE(ended(std::chrono::seconds(1), status))
        << "the copy ended before the player read its message";
    // The player presses the button, centred at the foot of the box.
    const auto [left, top, right, bottom] = *box;
    const std::string press = x.onDisplay("xdotool mousemove " + std::to_string((left + right) / 2) + " " +
                                          std::to_string(bottom - 40) + " click 1 > /dev/null 2>&1");
    EXPECT_EQ(std::system(press.c_str()), 0);
    if (!ended(std::chrono::seconds(20), status)) {
        ::kill(copy, SIGKILL);
        ::waitpid(copy, &status, 0);
        ADD_FAILURE() << "the copy did not end once its message was closed";
    }
    expectRefused(WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(errorFile), data_);
}

}  // namespace
