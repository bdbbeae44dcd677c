/*
 * Checks how engine::Files turns asset names into paths and reads the files behind them, using
 * real files in a temporary folder. Lookup goes through the search paths in order and then the
 * asset root, and reading builds on the same lookup. A failed lookup is logged with the places
 * tried, except through the silent queries. The root comes from a setter or, at construction, from
 * an environment variable.
 */
#include "engine/files.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "media_fixture.h"

namespace {

using media_test::LogCapture;
using media_test::TempDir;

// Uses a Files object of its own instead of the shared one, so search paths cannot leak between
// tests.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override { files.setAssetRoot(dir.path().string()); }

    TempDir dir;
    engine::Files files;
};

TEST_F(FilesTest, SearchPathsAreTriedInOrderThenTheAssetRoot) {
    dir.write("res/both.txt", "res");
    dir.write("extra/both.txt", "extra");
    dir.write("extra/only_extra.txt", "x");
    dir.write("at_root.txt", "root");
    // A relative search path is taken from the asset root, so this one means the res folder inside
    // the temporary folder; the next one is given in absolute form.
    files.addSearchPath("res");
    files.addSearchPath((dir.path() / "extra").string());

    EXPECT_EQ(files.fullPathFor("both.txt"), (dir.path() / "res/both.txt").string());
    EXPECT_EQ(files.fullPathFor("only_extra.txt"), (dir.path() / "extra/only_extra.txt").string());
    EXPECT_EQ(files.fullPathFor("at_root.txt"), (dir.path() / "at_root.txt").string());

    // The folder is already listed by its absolute path, so this moves the entry to the front
    // instead of adding another. That is why the list below has two entries, with extra first.
    files.addSearchPath("extra", /*front=*/true);
    EXPECT_EQ(files.fullPathFor("both.txt"), (dir.path() / "extra/both.txt").string());
    // The same folder given again, relative or absolute, is not listed twice.
    files.addSearchPath("res/");
    EXPECT_EQ(files.searchPaths(),
              (std::vector<std::string>{(dir.path() / "extra").string(), (dir.path() / "res").string()}));
}

TEST_F(FilesTest, AbsoluteNamesAndDirectoriesAreNotSearched) {
    const auto file = dir.write("res/a.bin", "abc");
    files.addSearchPath("res");
    EXPECT_EQ(files.fullPathFor(file.string()), file.string());
    // A folder with the asked-for name is not a file.
    dir.write("res/sound/x.mp3", "");
    EXPECT_TRUE(files.findSilently("sound").empty());
    // Joined to a search path, an empty name would give the folder itself, which is not a file.
    EXPECT_FALSE(files.exists(""));
}

TEST_F(FilesTest, MissingFileGivesOneLineNamingItAndEveryPlaceSearched) {
    files.addSearchPath("res");
    files.addSearchPath("more");
    LogCapture log;
    EXPECT_EQ(files.fullPathFor("sound/none.mp3"), "");
    EXPECT_FALSE(files.readBytes("sound/none.mp3").has_value());
    // One line from each of the two failed calls.
    ASSERT_EQ(log.lines().size(), 2u);
    const std::string& line = log.lines()[0];
    EXPECT_NE(line.find("\"sound/none.mp3\""), std::string::npos) << line;
    for (const char* place : {"res/sound", "more/sound"}) {
        EXPECT_NE(line.find((dir.path() / place).string()), std::string::npos) << line;
    }
    // The asset root must be named too. This text cannot match the two places above, where the
    // root is followed by /res or /more.
    EXPECT_NE(line.find(dir.path().string() + "/sound"), std::string::npos) << line;

    LogCapture quiet;
    EXPECT_FALSE(files.exists("sound/none.mp3"));
    EXPECT_TRUE(quiet.lines().empty());
}

TEST_F(FilesTest, ReadsWholeFilesAsBytesAndText) {
    // The explicit length is needed because the data contains a zero byte, at which a plain
    // literal would end after four bytes. The zero and the line-ending bytes also show up a reader
    // that stops early or translates text.
    const std::string binary("\x89PNG\0\r\n\xff", 8);
    dir.write("res/img.png", binary);
    files.addSearchPath("res");
    const auto bytes = files.readBytes("img.png");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), binary);
    EXPECT_EQ(files.readText("img.png"), binary);
    dir.write("res/empty.txt", "");
    EXPECT_EQ(files.readText("empty.txt"), "");
}

TEST(FilesRoot, EnvironmentVariableWinsAndABadOneIsReported) {
    TempDir dir;
    // The last argument lets setenv replace a value already present on the machine running the
    // tests. Files reads the variable when constructed, so each check builds a new object.
    ASSERT_EQ(setenv("KELVARA_ASSETS", dir.path().c_str(), 1), 0);
    EXPECT_EQ(engine::Files().assetRoot(), dir.path().string());

    const std::string notADir = (dir.path() / "missing").string();
    setenv("KELVARA_ASSETS", notADir.c_str(), 1);
    {
        LogCapture log;
        EXPECT_NE(engine::Files().assetRoot(), notADir);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(notADir), std::string::npos);
    }
    // The environment belongs to the whole process, so Files objects made by later tests would
    // otherwise see the bad folder.
    unsetenv("KELVARA_ASSETS");
}

}  // namespace
