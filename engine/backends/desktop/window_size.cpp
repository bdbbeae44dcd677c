#include "backends/window_size.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/settings_store.h"

namespace engine {
namespace {

constexpr const char* kWindowSizeKey = "desktop.windowSize";
// A size below this is no window a player left on purpose.
constexpr int kSmallestKept = 100;

}  // namespace

float chooseWindowZoom(float width, float height, WindowSize usable) {
    // Below half size the cells get too small to hit; above twice the view
    // only grows blurry.
    constexpr float kSmallest = 0.5f;
    constexpr float kLargest = 2.0f;
    const float fit =
        std::min(float(usable.width) / width, float(usable.height - kWindowFrameAllowance) / height);
    return std::clamp(fit, kSmallest, kLargest);
}

std::optional<WindowSize> loadWindowSize(WindowSize usable) {
    const std::vector<std::uint8_t> bytes = SettingsStore::shared()->getBinary(kWindowSizeKey);
    if (bytes.size() != 2 * sizeof(std::int32_t)) {
        return std::nullopt;
    }
    std::int32_t stored[2];
    std::memcpy(stored, bytes.data(), sizeof stored);
    const WindowSize size{stored[0], stored[1]};
    // A usable width of zero or less turns off the screen check, height included.
    const bool fits = usable.width <= 0 ||
                      (size.width <= usable.width && size.height + kWindowFrameAllowance <= usable.height);
    if (size.width < kSmallestKept || size.height < kSmallestKept || !fits) {
        return std::nullopt;
    }
    return size;
}

bool saveWindowSize(WindowSize size) {
    const std::int32_t values[2] = {size.width, size.height};
    std::uint8_t bytes[sizeof values];
    std::memcpy(bytes, values, sizeof bytes);
    return SettingsStore::shared()->setBinary(kWindowSizeKey, bytes);
}

}  // namespace engine
