/*
 * Checks who may hold a data directory by calling acquire and reading the outcome of the object it
 * returns. The hold lasts as long as that object, so scopes and temporaries decide when a
 * directory is taken or free. Real directories, links and a child process under dir_ provide the
 * rivals.
 */
#include "engine/data_directory_lock.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/settings_store.h"

#include "support/store_fixture.h"

namespace {

using engine::DataDirectoryLock;
using Outcome = DataDirectoryLock::Outcome;

TEST_F(StoreTest, ADataDirectoryHasOneHolderAtATime) {
    // Neither "new" nor "new/data" exists yet, so acquire has to create the path before it can
    // lock it.
    const std::string data = (dir_ / "new" / "data").string();
    {
        const DataDirectoryLock first = DataDirectoryLock::acquire(data);
        ASSERT_EQ(first.outcome(), Outcome::Held) << first.problem();
        struct stat info {};
        ASSERT_EQ(::stat(data.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        // A second try from the same process must fail as well, which classic POSIX record locks
        // would not give, as they do not conflict within one process.
        EXPECT_EQ(DataDirectoryLock::acquire(data).outcome(), Outcome::InUse);
        const pid_t child =
            startChild([&] { return DataDirectoryLock::acquire(data).outcome() == Outcome::InUse ? 0 : 1; });
        EXPECT_EQ(waitChild(child), 0) << "another process is kept out too";
    }
    EXPECT_EQ(DataDirectoryLock::acquire(data).outcome(), Outcome::Held) << "the lock goes with its holder";

    std::ofstream(dir_ / "file") << "not a directory";
    const DataDirectoryLock onAFile = DataDirectoryLock::acquire((dir_ / "file").string());
    EXPECT_EQ(onAFile.outcome(), Outcome::NotPossible);
    EXPECT_NE(onAFile.problem().find("file"), std::string::npos) << onAFile.problem();
}

TEST_F(StoreTest, OneDatabaseReachedFromTwoDirectoriesHasOneHolder) {
    const std::filesystem::path a = dir_ / "a";
    const std::filesystem::path b = dir_ / "b";
    std::filesystem::create_directories(a);
    std::filesystem::create_directories(b);
    // The file has to exist before b links to it, so that both directories reach one real
    // database.
    std::ofstream(a / engine::SettingsStore::kFileName) << "";
    std::filesystem::create_symlink(a / engine::SettingsStore::kFileName,
                                    b / engine::SettingsStore::kFileName);
    const DataDirectoryLock first = DataDirectoryLock::acquire(a.string());
    ASSERT_EQ(first.outcome(), Outcome::Held) << first.problem();
    EXPECT_EQ(DataDirectoryLock::acquire(b.string()).outcome(), Outcome::InUse);
}

TEST_F(StoreTest, TheLockFileIsNeverFollowedThroughALink) {
    const std::filesystem::path data = dir_ / "data";
    std::filesystem::create_directories(data);
    const std::filesystem::path outside = dir_ / "outside";
    // The link dangles: a create that followed it would make "outside", which the last check looks
    // for.
    std::filesystem::create_symlink(outside, data / DataDirectoryLock::kFileName);
    const DataDirectoryLock lock = DataDirectoryLock::acquire(data.string());
    EXPECT_EQ(lock.outcome(), Outcome::NotPossible);
    EXPECT_FALSE(std::filesystem::exists(outside)) << "made a file outside the data directory";
}

}  // namespace
