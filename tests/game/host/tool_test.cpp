// The host calls: each reaches its host method with its arguments; a host
// lacking a method gets the exact log line, the main loop is asked to end and
// the caller gets the fallback.

#include "host/tool.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "harness/harness.h"
#include "support/recording_host.h"

namespace {

// Runs one table of host calls twice: against a host that has all the methods, and row by row
// against a host without that row's method. Each row carries a callable with an int result, so
// void calls and calls with an answer share the same loops. The fixture gathers the engine's log
// lines while RecordingHost gathers what reaches the host. A last test registers a host method by
// hand to return the wrong type.
struct HostCall {
    const char* method;
    std::function<int()> call;  // answers the result the caller got; 0 for void calls
    const char* expectedCall;   // as the recording host writes it
    const char* missingLine;    // "" for none
    int fallback;
};

std::vector<HostCall> hostCalls() {
    // Makes a void function answer 0, the fallback in its rows. The inner lambda copies f because
    // it runs long after this parameter is gone.
    auto none = [](void (*f)()) {
        return [f] {
            f();
            return 0;
        };
    };
    return {
        {"showAdvertise", none(Tool::showAd), "showAdvertise()", "The showAdvertise method is not exits!\n",
         0},
        {"showBanner", none(Tool::showBanner), "showBanner()", "The showBanner method is not exits!\n", 0},
        {"hideBanner", none(Tool::hideBanner), "hideBanner()", "The hideBanner method is not exits!\n", 0},
        {"rateGame", none(Tool::rateGame), "rateGame()", "The rateGame method is not exits!\n", 0},
        {"getGiftCount", Tool::getGiftCount, "getGiftCount()", "the getGiftCount method is not exits!\n", -1},
        {"showGift", none(Tool::giftClick), "showGift()", "The showGift method is not exits!\n", 0},
        {"hasNativeAd", Tool::hasNativeAd, "hasNativeAd()", "", 0},
        // The screen's visible size follows the four: the harness shows 720 x 1280.
        {"showNativeAd",
         [] {
             Tool::showNativeAd(3, 565, 400, 281);
             return 0;
         },
         "showNativeAd(3, 565, 400, 281, 720, 1280)", "", 0},
        {"closeNativeAd", none(Tool::closeNativeAd), "closeNativeAd()",
         "The closeNativeAd method is not exits!\n", 0},
    };
}

class ToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda holds this, so the sink must not outlive the test; the one it replaces is
        // kept for TearDown to put back.
        previousSink = engine::setLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override { engine::setLogSink(std::move(previousSink)); }

    std::vector<std::string> lines;
    engine::LogSink previousSink;
};

TEST_F(ToolTest, EachCallReachesItsHostMethodWithItsArgumentsAndTheGameGoesOn) {
    Harness harness;
    RecordingHost host;
    host.setGiftCount(5);
    host.setNativeAdReady(true);
    for (const HostCall& c : hostCalls()) {
        const int answer = c.call();
        // One host serves all rows, so take must also empty the record: each row expects its own
        // call and nothing from the row before.
        EXPECT_EQ(host.take(), std::vector<std::string>{c.expectedCall}) << c.method;
        if (std::string(c.method) == "getGiftCount") {
            EXPECT_EQ(answer, 5);
        } else if (std::string(c.method) == "hasNativeAd") {
            EXPECT_EQ(answer, 1);
        }
    }
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(harness.stage().hasEnded());
}

TEST_F(ToolTest, AHostLackingAMethodGetsItsLogLineTheLoopEndsAndTheCallerTheFallback) {
    for (const HostCall& c : hostCalls()) {
        SCOPED_TRACE(c.method);
        // The stage stays ended once a call has failed, so a shared one would let later rows pass
        // without ending anything.
        Harness own;  // a fresh stage for each missing method
        RecordingHost host({c.method});
        // 5 and true differ from the fallbacks -1 and 0, so an answer from the host cannot pass
        // for a fallback.
        host.setGiftCount(5);
        host.setNativeAdReady(true);
        lines.clear();
        EXPECT_EQ(c.call(), c.fallback);
        EXPECT_TRUE(host.calls().empty());
        EXPECT_TRUE(own.stage().hasEnded());
        // An empty text starts with the terminating zero. Those rows expect silence, yet the loop
        // must end for them too.
        if (*c.missingLine) {
            EXPECT_EQ(lines, std::vector<std::string>{c.missingLine});
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
}

TEST_F(ToolTest, AResultOfTheWrongKindGivesTheFallbackWithoutEndingTheGame) {
    Harness harness;
    engine::HostBridge::unregisterClass(engine::kHostActivityClass);
    // The signature promises an int but the method answers the text "5". Getting -1 and not 5
    // shows that the text is not converted.
    engine::HostBridge::registerStaticMethod(engine::kHostActivityClass, "getGiftCount", "()I",
                                             [](auto) -> engine::HostValue { return std::string("5"); });
    EXPECT_EQ(Tool::getGiftCount(), -1);
    EXPECT_FALSE(harness.stage().hasEnded());
    EXPECT_EQ(lines.size(), 1u);
    // The registration is not tied to this test's objects, so it is taken out by hand before
    // another test can meet it.
    engine::HostBridge::unregisterClass(engine::kHostActivityClass);
}

}  // namespace
