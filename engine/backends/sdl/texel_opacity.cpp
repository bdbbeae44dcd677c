/*
 * Turns texture coordinates into a rectangle of whole texels and checks whether the alpha in it is
 * 255 throughout. The hash lets such rectangles serve as keys in an unordered container.
 */
#include "backends/texel_opacity.h"

#include <algorithm>
#include <cmath>

namespace engine {

size_t TexelOpacity::TexelRectHash::operator()(const TexelRect& r) const {
    // Going through uint32_t keeps a negative coordinate from sign-extending over the other half.
    const uint64_t a = (uint64_t(uint32_t(r.x0)) << 32) | uint32_t(r.y0);
    const uint64_t b = (uint64_t(uint32_t(r.x1)) << 32) | uint32_t(r.y1);
    return std::hash<uint64_t>()(a * 0x9e3779b97f4a7c15ull ^ b);
}

bool TexelOpacity::texelsOf(int width, int height, float u0, float v0, float u1, float v1, TexelRect& rect) {
    if (!std::isfinite(u0) || !std::isfinite(v0) || !std::isfinite(u1) || !std::isfinite(v1)) {
        return false;
    }
    const auto texel = [](float coordinate, int size, bool up) {
        const float scaled = coordinate * float(size);
        return std::clamp(int(up ? std::ceil(scaled) : std::floor(scaled)), 0, size);
    };
    // Rounds outwards so partly covered texels count, and accepts mirrored coordinates: u from 0.5
    // to 0.255 at width 100 gives x0 = 25, x1 = 50.
    rect = {texel(std::min(u0, u1), width, false), texel(std::min(v0, v1), height, false),
            texel(std::max(u0, u1), width, true), texel(std::max(v0, v1), height, true)};
    return true;
}

bool TexelOpacity::allOpaque(const RgbaRows& pixels, const TexelRect& rect) {
    // Null pixels or an empty rectangle answer false, not vacuously true.
    bool all = pixels.data != nullptr && rect.x0 < rect.x1 && rect.y0 < rect.y1;
    for (int y = rect.y0; y < rect.y1 && all; ++y) {
        const uint8_t* row = pixels.data + size_t(y) * size_t(pixels.pitch);
        for (int x = rect.x0; x < rect.x1 && all; ++x) {
            all = row[size_t(x) * 4 + 3] == 255;
        }
    }
    return all;
}

}  // namespace engine
