/*
 * Registers callables with HostBridge under a class, a name and a signature, then calls them by
 * the same three strings and checks the status and value that come back. The signature is both
 * part of the key and the contract: arguments and result are checked against it. The registry is
 * static and shared by the whole process, so the fixture empties it around each test. The last
 * test installs the desktop host's own methods and watches what they log.
 */
#include "engine/host_bridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"

namespace engine {
namespace {

class HostBridgeTest : public ::testing::Test {
protected:
    void SetUp() override { HostBridge::clear(); }
    void TearDown() override { HostBridge::clear(); }
};

TEST_F(HostBridgeTest, CallsTheMethodRegisteredUnderClassNameAndSignature) {
    std::vector<int> seen;
    // The callable holds references to the test's locals, so it must not be called once the test
    // has returned; TearDown drops it.
    ASSERT_TRUE(HostBridge::registerStaticMethod("host/A", "sum", "(IIIIII)I",
                                                 [&](std::span<const HostValue> args) -> HostValue {
                                                     int total = 0;
                                                     for (const HostValue& v : args) {
                                                         seen.push_back(std::get<int>(v));
                                                         total += std::get<int>(v);
                                                     }
                                                     return total;
                                                 }));
    const std::vector<HostValue> args{1, 2, 3, 4, 5, 6};
    const HostCallResult r = HostBridge::callStaticMethod("host/A", "sum", "(IIIIII)I", args);
    EXPECT_EQ(r.status, HostCallStatus::Ok);
    // intOr gives its argument when there is no int to return, so -99 could not be mistaken for
    // the sum 1 + 2 + ... + 6 = 21.
    EXPECT_EQ(r.intOr(-99), 21);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(HostBridgeTest, LookupMatchesClassNameAndSignatureExactly) {
    int calls = 0;
    HostBridge::registerStaticMethod("host/A", "getGiftCount", "()I",
                                     [&](std::span<const HostValue>) -> HostValue {
                                         ++calls;
                                         return 5;
                                     });
    struct Case {
        const char* cls;
        const char* name;
        const char* sig;
    };
    // Each case differs from the registered key in exactly one part: the class, the letter case of
    // the name, the result type or the parameters.
    for (const Case& c : {Case{"host/B", "getGiftCount", "()I"}, Case{"host/A", "getgiftcount", "()I"},
                          Case{"host/A", "getGiftCount", "()V"}, Case{"host/A", "getGiftCount", "(I)I"}}) {
        const HostCallResult r = HostBridge::callStaticMethod(c.cls, c.name, c.sig);
        EXPECT_EQ(r.status, HostCallStatus::NotFound) << c.cls << " " << c.name << " " << c.sig;
        EXPECT_EQ(r.intOr(-1), -1);
    }
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(HostBridge::callStaticMethod("host/A", "getGiftCount", "()I").intOr(-1), 5);
}

TEST_F(HostBridgeTest, ArgumentsOrResultNotMatchingTheSignatureAreRefused) {
    int calls = 0;
    // S stands for a string, so (IS)V takes an int and then a string. Too few arguments or an int
    // in the string's place must be refused before the callable runs, which the call counter
    // proves.
    HostBridge::registerStaticMethod("h", "take", "(IS)V", [&](std::span<const HostValue>) -> HostValue {
        ++calls;
        return {};
    });
    HostBridge::registerStaticMethod("h", "liar", "()I", [&](std::span<const HostValue>) -> HostValue {
        return std::string("not an int");
    });
    const std::vector<HostValue> tooFew{1};
    const std::vector<HostValue> wrongType{1, 2};
    const std::vector<HostValue> good{1, std::string("x")};
    EXPECT_EQ(HostBridge::callStaticMethod("h", "take", "(IS)V", tooFew).status,
              HostCallStatus::BadArguments);
    EXPECT_EQ(HostBridge::callStaticMethod("h", "take", "(IS)V", wrongType).status,
              HostCallStatus::BadArguments);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(HostBridge::callStaticMethod("h", "take", "(IS)V", good).status, HostCallStatus::Ok);
    EXPECT_EQ(calls, 1);
    // A wrong result can be noticed only after the callable has run, yet it is reported with the
    // same status as wrong arguments.
    EXPECT_EQ(HostBridge::callStaticMethod("h", "liar", "()I").status, HostCallStatus::BadArguments);
}

TEST_F(HostBridgeTest, SignatureLanguage) {
    // Parameters are single letters inside the brackets, followed by exactly one result letter. V
    // is valid only as a result, so (V)V is refused, as are an unclosed bracket, a second result
    // letter and Java object types.
    for (const char* good : {"()V", "()I", "(IIIIII)V", "(FZS)S"}) {
        EXPECT_TRUE(HostBridge::isValidSignature(good)) << good;
    }
    for (const char* bad : {"", "()", "V", "(V)V", "(I", "(I)VV", "I()V", "(Ljava/lang/String;)V"}) {
        EXPECT_FALSE(HostBridge::isValidSignature(bad)) << bad;
        // Registration applies the same check and returns false, so a malformed signature never
        // becomes a key.
        EXPECT_FALSE(HostBridge::registerStaticMethod("h", "m", bad, [](auto) -> HostValue { return {}; }));
    }
}

TEST_F(HostBridgeTest, UnregisteringAClassLeavesAHostWithoutItsMethods) {
    HostBridge::registerStaticMethod("h", "a", "()V", [](auto) -> HostValue { return {}; });
    HostBridge::registerStaticMethod("other", "a", "()V", [](auto) -> HostValue { return {}; });
    HostBridge::unregisterClass("h");
    EXPECT_FALSE(HostBridge::hasStaticMethod("h", "a", "()V"));
    EXPECT_TRUE(HostBridge::hasStaticMethod("other", "a", "()V"));
}

TEST_F(HostBridgeTest, DesktopHostAnswersNoneAndLogsOnlyTheRatingPageUnlessDebugging) {
    std::vector<std::string> lines;
    // The sink writes to a local vector, so the previous one is kept and put back before the test
    // ends.
    LogSink previous = setLogSink([&](std::string_view line) { lines.emplace_back(line); });
    const bool wasDebugging = isDebugLogging();
    registerDesktopHost();
    const std::vector<HostValue> six{3, 565, 400, 200, 720, 1280};
    auto askEverything = [&] {
        // The fallback 99 differs from the host's own answers, -1 and 0, so a missing method
        // cannot pass for an answer.
        EXPECT_EQ(HostBridge::callStaticMethod(kHostActivityClass, "getGiftCount", "()I").intOr(99), -1);
        EXPECT_EQ(HostBridge::callStaticMethod(kHostActivityClass, "hasNativeAd", "()I").intOr(99), 0);
        for (const char* name :
             {"showAdvertise", "showBanner", "hideBanner", "rateGame", "showGift", "closeNativeAd"}) {
            EXPECT_TRUE(HostBridge::callStaticMethod(kHostActivityClass, name, "()V").found()) << name;
        }
        EXPECT_TRUE(
            HostBridge::callStaticMethod(kHostActivityClass, "showNativeAd", "(IIIIII)V", six).found());
    };

    setDebugLogging(false);
    askEverything();
    // Of the nine calls only rateGame may log while debugging is off.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no rating page"), std::string::npos);

    lines.clear();
    setDebugLogging(true);
    askEverything();
    setDebugLogging(wasDebugging);
    setLogSink(std::move(previous));
    // With debugging on each call logs one line: the two questions, the six plain methods and
    // showNativeAd, 2 + 6 + 1 = 9. showNativeAd is called last, so its line is the last one, with
    // the arguments in order.
    EXPECT_EQ(lines.size(), 9u);
    EXPECT_NE(lines.back().find("showNativeAd(3, 565, 400, 200, 720, 1280)"), std::string::npos);
}

}  // namespace
}  // namespace engine
