#include <array>
#include <string>

#include "engine/host_bridge.h"
#include "engine/log.h"

namespace engine {

void registerDesktopHost() {
    // Asked for at many moments of play: written only while debug logging is on.
    static constexpr std::array<std::string_view, 5> kQuietMethods{"showAdvertise", "showBanner",
                                                                   "hideBanner", "showGift", "closeNativeAd"};
    for (std::string_view name : kQuietMethods) {
        // The lambda outlives this function and copies only the string_view, not its characters.
        // That holds because the names are string literals; a name built at run time would dangle.
        HostBridge::registerStaticMethod(
            kHostActivityClass, name, "()V", [name](std::span<const HostValue>) -> HostValue {
                // A string_view need not end in a null character, so the length is passed as the
                // precision, which must be an int.
                logDebugf("desktop host: %.*s asked for; nothing to show on the desktop",
                          static_cast<int>(name.size()), name.data());
                return {};
            });
    }
    // The player pressed back on the main menu: say why nothing opens.
    HostBridge::registerStaticMethod(kHostActivityClass, "rateGame", "()V",
                                     [](std::span<const HostValue>) -> HostValue {
                                         log("desktop host: there is no rating page on the desktop");
                                         return {};
                                     });
    HostBridge::registerStaticMethod(kHostActivityClass, "showNativeAd", "(IIIIII)V",
                                     [](std::span<const HostValue> a) -> HostValue {
                                         // The arguments are read by position as six ints,
                                         // matching the six I's of the signature. Indexing a span
                                         // is unchecked, so signature and reads must change
                                         // together.
                                         logDebugf(
                                             "desktop host: showNativeAd(%d, %d, %d, %d, %d, %d) asked for; "
                                             "no in-dialog ads on the desktop",
                                             std::get<int>(a[0]), std::get<int>(a[1]), std::get<int>(a[2]),
                                             std::get<int>(a[3]), std::get<int>(a[4]), std::get<int>(a[5]));
                                         return {};
                                     });
    HostBridge::registerStaticMethod(kHostActivityClass, "getGiftCount", "()I",
                                     [](std::span<const HostValue>) -> HostValue {
                                         logDebug("desktop host: getGiftCount asked for; no gift list (-1)");
                                         // Negative, so it cannot be mistaken for a real count,
                                         // not even for an empty list's 0.
                                         return -1;
                                     });
    // Zero agrees with rateGame above, which opens nothing.
    HostBridge::registerStaticMethod(kHostActivityClass, "hasRatingPage", "()I",
                                     [](std::span<const HostValue>) -> HostValue { return 0; });
    // Also zero, in line with showNativeAd, which only logs.
    HostBridge::registerStaticMethod(kHostActivityClass, "hasNativeAd", "()I",
                                     [](std::span<const HostValue>) -> HostValue {
                                         logDebug("desktop host: hasNativeAd asked for; no in-dialog ad (0)");
                                         return 0;
                                     });
}

}  // namespace engine
