#include <array>
#include <string>

#include "engine/host_bridge.h"
#include "engine/log.h"

namespace engine {

void registerDesktopHost() {
    static constexpr std::array<std::string_view, 6> kVoidMethods{
        "showAdvertise", "showBanner", "hideBanner", "rateGame", "showGift", "closeNativeAd"};
    for (std::string_view name : kVoidMethods) {
        HostBridge::registerStaticMethod(
            kHostActivityClass, name, "()V", [name](std::span<const HostValue>) -> HostValue {
                logf("desktop host: %.*s asked for; nothing to show on the desktop",
                     static_cast<int>(name.size()), name.data());
                return {};
            });
    }
    HostBridge::registerStaticMethod(kHostActivityClass, "showNativeAd", "(IIIIII)V",
                                     [](std::span<const HostValue> a) -> HostValue {
                                         logf(
                                             "desktop host: showNativeAd(%d, %d, %d, %d, %d, %d) asked for; "
                                             "no in-dialog ads on the desktop",
                                             std::get<int>(a[0]), std::get<int>(a[1]), std::get<int>(a[2]),
                                             std::get<int>(a[3]), std::get<int>(a[4]), std::get<int>(a[5]));
                                         return {};
                                     });
    HostBridge::registerStaticMethod(kHostActivityClass, "getGiftCount", "()I",
                                     [](std::span<const HostValue>) -> HostValue {
                                         log("desktop host: getGiftCount asked for; no gift list (-1)");
                                         return -1;
                                     });
    HostBridge::registerStaticMethod(kHostActivityClass, "hasNativeAd", "()I",
                                     [](std::span<const HostValue>) -> HostValue {
                                         log("desktop host: hasNativeAd asked for; no in-dialog ad (0)");
                                         return 0;
                                     });
}

}  // namespace engine
