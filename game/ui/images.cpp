/*
 * Creates tiled sprites and frame buttons, with a fallback for images that cannot be found.
 */
#include "ui/images.h"

engine::RefPtr<engine::Sprite> createTiledSprite(const std::string& file, engine::Size size) {
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create(file);
    if (!sprite) {
        return nullptr;
    }
    engine::TextureParams params;
    params.minFilter = params.magFilter = engine::TextureFilter::Linear;
    params.wrapS = params.wrapT = engine::TextureWrap::Repeat;
    // These settings belong to the texture, so other sprites drawing from the same one get them
    // too.
    sprite->getTexture()->setTexParameters(params);
    setTiledSize(*sprite, size);
    return sprite;
}

void setTiledSize(engine::Sprite& sprite, engine::Size size) {
    sprite.setContentSize(size);
    // A rectangle larger than the image repeats it: 640 across a 64-pixel image shows ten copies.
    sprite.setTextureRect(engine::Rect(0, 0, size.width, size.height));
}

engine::RefPtr<engine::Button> createFrameButton(const std::string& normal, const std::string& pressed,
                                                 const std::string& disabled) {
    engine::RefPtr<engine::Button> button =
        engine::Button::create(normal, pressed, disabled, engine::TextureSource::Frame);
    return button ? button : engine::Button::create();
}
