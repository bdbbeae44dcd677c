/*
 * Turns each game-side request into a static method call on the host activity class. The constant
 * table gives each method's name and signature, and a shared helper makes the call and deals with
 * its status, so the public functions only pass arguments and pick a fallback number. The rating
 * page query bypasses that helper because its method is optional.
 */
#include "host/tool.h"

#include <array>
#include <span>

#include "engine/host_bridge.h"
#include "engine/log.h"
#include "engine/stage.h"

namespace {

struct HostMethod {
    const char* name;
    const char* signature;
    const char* missingLine;  // written when the host lacks the method; null writes nothing
};

constexpr HostMethod kShowAdvertise{"showAdvertise", "()V", "The showAdvertise method is not exits!\n"};
constexpr HostMethod kShowBanner{"showBanner", "()V", "The showBanner method is not exits!\n"};
constexpr HostMethod kHideBanner{"hideBanner", "()V", "The hideBanner method is not exits!\n"};
constexpr HostMethod kRateGame{"rateGame", "()V", "The rateGame method is not exits!\n"};
constexpr HostMethod kGetGiftCount{"getGiftCount", "()I", "the getGiftCount method is not exits!\n"};
constexpr HostMethod kShowGift{"showGift", "()V", "The showGift method is not exits!\n"};
// The null line only silences the log; a host without this method still ends the stage.
constexpr HostMethod kHasNativeAd{"hasNativeAd", "()I", nullptr};
constexpr HostMethod kShowNativeAd{"showNativeAd", "(IIIIII)V", nullptr};
constexpr HostMethod kCloseNativeAd{"closeNativeAd", "()V", "The closeNativeAd method is not exits!\n"};

// Returns the result unchanged whatever the status, so callers must read numbers through intOr
// with their own fallback.
engine::HostCallResult call(const HostMethod& method, std::span<const engine::HostValue> args = {}) {
    engine::HostCallResult result =
        engine::HostBridge::callStaticMethod(engine::kHostActivityClass, method.name, method.signature, args);
    switch (result.status) {
        case engine::HostCallStatus::Ok:
            break;
        case engine::HostCallStatus::NotFound:
            if (method.missingLine != nullptr) {
                engine::log(method.missingLine);
            }
            // With no current stage there is nothing to end, and the caller still gets its result.
            if (engine::Stage* stage = engine::Stage::current()) {
                stage->end();
            }
            break;
        case engine::HostCallStatus::BadArguments:
            // The host registered the method with a result of another kind:
            // the caller gets the fallback, and the game goes on.
            engine::logf("host method %s%s answered a value of the wrong kind", method.name,
                         method.signature);
            break;
    }
    return result;
}

}  // namespace

void Tool::showAd() {
    call(kShowAdvertise);
}

void Tool::showBanner() {
    call(kShowBanner);
}

void Tool::hideBanner() {
    call(kHideBanner);
}

void Tool::rateGame() {
    call(kRateGame);
}

bool Tool::hasRatingPage() {
    const engine::HostCallResult result =
        engine::HostBridge::callStaticMethod(engine::kHostActivityClass, "hasRatingPage", "()I", {});
    // Only a successful answer of 0 gives false; a failed call is true by the first test, before
    // the number is read.
    return result.status != engine::HostCallStatus::Ok || result.intOr(1) != 0;
}

int Tool::getGiftCount() {
    return call(kGetGiftCount).intOr(-1);
}

void Tool::giftClick() {
    call(kShowGift);
}

int Tool::hasNativeAd() {
    return call(kHasNativeAd).intOr(0);
}

void Tool::showNativeAd(int mode, int width, int height, int top) {
    const engine::Stage* stage = engine::Stage::current();
    const engine::Size visible = stage ? stage->getVisibleSize() : engine::Size();
    // The order must match the six ints of the signature: mode, width, height, top, then the
    // visible size, where 720.9 would become 720.
    const std::array<engine::HostValue, 6> args{
        mode, width, height, top, static_cast<int>(visible.width), static_cast<int>(visible.height)};
    call(kShowNativeAd, args);
}

void Tool::closeNativeAd() {
    call(kCloseNativeAd);
}
