#pragma once

// A host for the game's host methods that records every call, in order, as
// "name(arg, arg, ...)", and answers the gift count and whether an in-dialog
// ad is ready as the test sets them. A method can be left out to make a host
// that lacks it.

#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/host_bridge.h"

class RecordingHost {
public:
    struct State {
        std::vector<std::string> calls;
        int giftCount = -1;
        int nativeAdReady = 0;
    };

    // Replaces whatever host is registered with this one, lacking `missing`.
    explicit RecordingHost(std::set<std::string> missing = {}) {
        engine::HostBridge::unregisterClass(engine::kHostActivityClass);
        for (const char* name :
             {"showAdvertise", "showBanner", "hideBanner", "rateGame", "showGift", "closeNativeAd"}) {
            add(missing, name, "()V", {});
        }
        add(missing, "showNativeAd", "(IIIIII)V", {});
        add(missing, "getGiftCount", "()I", &State::giftCount);
        add(missing, "hasNativeAd", "()I", &State::nativeAdReady);
    }
    // Puts the desktop host back, which the screens fixture runs with, so
    // that dialogs destroyed with the stage after the test still find a host.
    ~RecordingHost() {
        engine::HostBridge::unregisterClass(engine::kHostActivityClass);
        engine::registerDesktopHost();
    }
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    std::vector<std::string>& calls() { return _state->calls; }
    void setGiftCount(int count) { _state->giftCount = count; }
    void setNativeAdReady(bool ready) { _state->nativeAdReady = ready ? 1 : 0; }

    // The calls recorded since the last take, which forgets them.
    std::vector<std::string> take() { return std::exchange(_state->calls, {}); }

private:
    void add(const std::set<std::string>& missing, const std::string& name, const char* signature,
             int State::*answer) {
        if (missing.contains(name)) {
            return;
        }
        engine::HostBridge::registerStaticMethod(
            engine::kHostActivityClass, name, signature,
            [state = _state, name, answer](std::span<const engine::HostValue> args) -> engine::HostValue {
                std::string call = name + "(";
                for (size_t i = 0; i < args.size(); ++i) {
                    call += (i ? ", " : "") + std::to_string(std::get<int>(args[i]));
                }
                state->calls.push_back(call + ")");
                if (answer) {
                    return (*state).*answer;
                }
                return {};
            });
    }

    std::shared_ptr<State> _state = std::make_shared<State>();
};
