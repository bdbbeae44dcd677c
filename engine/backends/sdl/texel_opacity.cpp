/*
 * Tells whether every texel in a region of a texture has full alpha, scanning the pixels once and
 * remembering the answer per texel rectangle. The answers hold for one texture version and are
 * dropped when a call brings another.
 */
#include "backends/texel_opacity.h"

#include <algorithm>
#include <cmath>

#include "engine/texture.h"

namespace engine {

size_t TexelOpacity::TexelRectHash::operator()(const TexelRect& r) const {
    const uint64_t a = (uint64_t(uint32_t(r.x0)) << 32) | uint32_t(r.y0);
    const uint64_t b = (uint64_t(uint32_t(r.x1)) << 32) | uint32_t(r.y1);
    return std::hash<uint64_t>()(a * 0x9e3779b97f4a7c15ull ^ b);
}

bool TexelOpacity::opaque(const Texture& texture, float u0, float v0, float u1, float v1) {
    if (texture.getVersion() != _version) {
        _known.clear();
        _version = texture.getVersion();
    }
    // NaN and infinity cannot be converted to int, so they are answered before any rounding.
    if (!std::isfinite(u0) || !std::isfinite(v0) || !std::isfinite(u1) || !std::isfinite(v1)) {
        return false;
    }
    const int w = texture.getPixelsWide();
    const int h = texture.getPixelsHigh();
    const auto texel = [](float coordinate, int size, bool up) {
        const float scaled = coordinate * float(size);
        return std::clamp(int(up ? std::ceil(scaled) : std::floor(scaled)), 0, size);
    };
    // Rounding outwards includes partly covered texels: at width 64, u from 0.26 to 0.5 is 16.64
    // to 32, giving texels 16 to 31. The min and max accept mirrored coordinates.
    const TexelRect rect{texel(std::min(u0, u1), w, false), texel(std::min(v0, v1), h, false),
                         texel(std::max(u0, u1), w, true), texel(std::max(v0, v1), h, true)};
    const auto known = _known.find(rect);
    if (known != _known.end()) {
        return known->second;
    }
    // An empty rectangle counts as not opaque.
    bool all = rect.x0 < rect.x1 && rect.y0 < rect.y1;
    const std::vector<uint8_t>& rgba = texture.getPixels();
    for (int y = rect.y0; y < rect.y1 && all; ++y) {
        for (int x = rect.x0; x < rect.x1 && all; ++x) {
            all = rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] == 255;
        }
    }
    _known.emplace(rect, all);
    return all;
}

}  // namespace engine
