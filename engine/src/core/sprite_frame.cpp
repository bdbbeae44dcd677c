/*
 * Describes a region of a texture, with its rotation, trim offset and untrimmed size, for sprites
 * to copy from; a frame cannot be initialised without a texture.
 */
#include "engine/sprite_frame.h"

namespace engine {

RefPtr<SpriteFrame> SpriteFrame::create(RefPtr<Texture> texture, const Rect& rect, bool rotated, Vec2 offset,
                                        Size originalSize) {
    return createHelper<SpriteFrame>(std::move(texture), rect, rotated, offset, originalSize);
}

RefPtr<SpriteFrame> SpriteFrame::create(RefPtr<Texture> texture) {
    if (!texture) {
        return nullptr;
    }
    // Taken before the texture is moved into the call below.
    const Size size = texture->getContentSize();
    return create(std::move(texture), Rect(0, 0, size.width, size.height));
}

bool SpriteFrame::init(RefPtr<Texture> texture, const Rect& rect, bool rotated, Vec2 offset,
                       Size originalSize) {
    if (!texture) {
        return false;
    }
    _texture = std::move(texture);
    _rect = rect;
    _rotated = rotated;
    _offset = offset;
    // Unless both sides are positive, the region counts as untrimmed: a 60 x 40 region given (0,
    // 0) reports 60 x 40.
    _originalSize = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    return true;
}

}  // namespace engine
