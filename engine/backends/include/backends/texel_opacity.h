#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace engine {

class Texture;

// Whether every texel a quad samples from one texture is opaque, so that the
// quad can be copied rather than blended: the same pixels, without reading
// the ones underneath. Answers are kept per texel rectangle until the
// texture's version changes, so a frame's quads cost a lookup each once their
// sprite frames have been seen. One per texture; main thread only.
class TexelOpacity {
public:
    // The texels that texture coordinates u0 ... u1, v0 ... v1 (0 ... 1, in
    // either order) reach, rounded outwards to whole texels.
    bool opaque(const Texture& texture, float u0, float v0, float u1, float v1);

private:
    struct TexelRect {
        int x0, y0, x1, y1;
        bool operator==(const TexelRect&) const = default;
    };
    struct TexelRectHash {
        size_t operator()(const TexelRect& r) const;
    };
    uint64_t _version = 0;
    std::unordered_map<TexelRect, bool, TexelRectHash> _known;
};

}  // namespace engine
