#pragma once

// A named piece of a texture (usually one image inside an atlas).

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/texture.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // `rect`: the frame's pixels in the texture (origin top-left, y down,
    // in pixels). When `rotated`, the image is stored turned 90 degrees
    // clockwise in the atlas and `rect` is given with its unrotated width and
    // height (the texture area it covers is rect.height wide, rect.width high).
    // `offset`: how far the trimmed centre sits from the centre of the
    // untrimmed image (points, y up); `originalSize`: the untrimmed size.
    static RefPtr<SpriteFrame> create(RefPtr<Texture> texture, const Rect& rect, bool rotated = false,
                                      Vec2 offset = {}, Size originalSize = {});
    // The whole texture as one frame.
    static RefPtr<SpriteFrame> create(RefPtr<Texture> texture);

    Texture* getTexture() const { return _texture.get(); }
    const Rect& getRect() const { return _rect; }
    bool isRotated() const { return _rotated; }
    Vec2 getOffset() const { return _offset; }
    // The untrimmed size; equals the rect's size for untrimmed frames.
    Size getOriginalSize() const { return _originalSize; }

    SpriteFrame() = default;
    bool init(RefPtr<Texture> texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize);

private:
    RefPtr<Texture> _texture;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

}  // namespace engine
