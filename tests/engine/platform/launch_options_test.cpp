/*
 * Feeds argument lists to parseLaunchOptions and checks either the filled options or the error
 * text that comes with an empty result. The usage text is checked against the same option names,
 * so a new option belongs in these lists too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/application.h"

namespace engine {
namespace {

// Wraps the parser so that a test needs to supply an error string only when it wants to read the
// reason.
std::optional<LaunchOptions> parse(std::vector<const char*> args, std::string* errorOut = nullptr) {
    std::string error;
    auto options = parseLaunchOptions(args, error);
    if (errorOut != nullptr) {
        *errorOut = error;
    }
    return options;
}

TEST(LaunchOptions, EveryOptionInBothSpellings) {
    auto o = parse({"--data-dir", "/tmp/d", "--lang=ja", "--scale", "0.75", "--fullscreen", "--headless",
                    "--screenshot=shot.png", "--after", "1.5"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->dataDir, "/tmp/d");
    EXPECT_EQ(o->language, 9);
    EXPECT_FLOAT_EQ(*o->scale, 0.75f);
    EXPECT_TRUE(o->fullscreen);
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->screenshotPath, "shot.png");
    EXPECT_DOUBLE_EQ(*o->screenshotAfter, 1.5);
    EXPECT_FALSE(o->help);

    // Options that were not given stay empty instead of holding a default, so callers can tell
    // "not asked" from a value.
    auto none = parse({});
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->headless);
    EXPECT_FALSE(none->scale);
    EXPECT_FALSE(none->language);
    EXPECT_TRUE(parse({"--help"})->help);
    EXPECT_TRUE(parse({"--version"})->version);
    EXPECT_EQ(parse({"--lang", "8"})->language, 8);
    // 3600 is the longest delay accepted; 3601 is refused below. The options may come in any
    // order, since --after stands before the --screenshot it needs.
    EXPECT_DOUBLE_EQ(*parse({"--after", "3600", "--screenshot", "a.png"})->screenshotAfter, 3600);
}

TEST(LaunchOptions, BadArgumentsAreRefusedWithTheReason) {
    struct Case {
        std::vector<const char*> args;
        const char* mentions;
    };
    // Each case pairs the arguments with text the error must contain, usually the option or the
    // offending value. A number must use up its whole argument, so "2x" fails rather than being
    // read as 2, and "nan" is refused although C's number parsing accepts it.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--scale"}, "--scale needs a value"},
        {{"--scale", "0"}, "--scale"},
        {{"--scale", "2x"}, "2x"},
        {{"--scale", "nan"}, "nan"},
        {{"--lang", "xx yy"}, "xx yy"},
        {{"--lang=xx"}, "--lang: \"xx\""},
        {{"--lang", "99999999999"}, "--lang: \"99999999999\""},
        {{"--after", "3601", "--screenshot", "a.png"}, "3601"},
        {{"--after", "-1", "--screenshot", "a.png"}, "-1"},
        {{"--after", "1"}, "--after needs --screenshot"},
        {{"--screenshot="}, "--screenshot"},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--headless=yes"}, "takes no value"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.args, &error)) << c.args[0];
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(LaunchOptions, UsageNamesEveryOption) {
    const std::string usage = launchUsage("kelvara");
    for (const char* option : {"--help", "--version", "--data-dir", "--lang", "--scale", "--fullscreen",
                               "--headless", "--screenshot", "--after"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace engine
