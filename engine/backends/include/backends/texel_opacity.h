#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace engine {

// RGBA8 rows of a texture's pixels, wherever they are kept.
struct RgbaRows {
    const uint8_t* data = nullptr;  // null: the pixels cannot be read
    int pitch = 0;                  // bytes from one row to the next
};

// Whether every texel a quad samples from one texture is opaque, so that the
// quad can be copied rather than blended: the same pixels, without reading
// the ones underneath. Answers are kept per texel rectangle until the
// texture's version changes, so a frame's quads cost a lookup each once their
// sprite frames have been seen. One per texture; main thread only.
class TexelOpacity {
public:
    // The texels that texture coordinates u0 ... u1, v0 ... v1 (0 ... 1, in
    // either order) reach, rounded outwards to whole texels, in a texture of
    // `width` x `height` at `version`. Only when the answer is not known yet,
    // `read(scan)` is called to call `scan` with the pixels (RgbaRows), while
    // they can be read.
    template <class Read>
    bool opaque(uint64_t version, int width, int height, float u0, float v0, float u1, float v1, Read read) {
        if (version != _version) {
            _known.clear();
            _version = version;
        }
        TexelRect rect;
        if (!texelsOf(width, height, u0, v0, u1, v1, rect)) {
            return false;
        }
        const auto known = _known.find(rect);
        if (known != _known.end()) {
            return known->second;
        }
        bool all = false;
        read([&](const RgbaRows& pixels) { all = allOpaque(pixels, rect); });
        _known.emplace(rect, all);
        return all;
    }

private:
    struct TexelRect {
        int x0, y0, x1, y1;
        bool operator==(const TexelRect&) const = default;
    };
    struct TexelRectHash {
        size_t operator()(const TexelRect& r) const;
    };
    // False for coordinates that are not finite.
    static bool texelsOf(int width, int height, float u0, float v0, float u1, float v1, TexelRect& rect);
    static bool allOpaque(const RgbaRows& pixels, const TexelRect& rect);

    uint64_t _version = 0;
    std::unordered_map<TexelRect, bool, TexelRectHash> _known;
};

}  // namespace engine
