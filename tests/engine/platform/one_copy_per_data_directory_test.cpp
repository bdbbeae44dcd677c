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
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>

#include "engine/data_directory_lock.h"
#include "engine/settings_store.h"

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

}  // namespace
