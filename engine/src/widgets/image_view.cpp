#include "engine/image_view.h"

#include "engine/draw_list.h"
#include "engine/log.h"
#include "engine/nine_slice.h"
#include "engine/stage.h"

namespace engine {

namespace {

// Where the kept (trimmed) pixels of a frame sit inside its untrimmed image:
// the left and top margins, in pixels.
Vec2 trimmedTopLeft(const SpriteFrame& frame) {
    const Size original = frame.getOriginalSize();
    const Size kept = frame.getRect().size;
    return {(original.width - kept.width) / 2 + frame.getOffset().x,
            (original.height - kept.height) / 2 - frame.getOffset().y};
}

}  // namespace

bool ImageView::loadTexture(const std::string& name, TextureSource source) {
    if (name.empty()) {
        setSpriteFrame(nullptr);
        return true;
    }
    RefPtr<SpriteFrame> frame;
    if (Stage* stage = getStage()) {
        const SpriteSources& sources = stage->getSpriteSources();
        if (source == TextureSource::Frame && sources.frameForName) {
            frame = sources.frameForName(name);
        } else if (source == TextureSource::File && sources.textureForFile) {
            if (RefPtr<Texture> texture = sources.textureForFile(name)) {
                frame = SpriteFrame::create(texture);
            }
        }
    }
    if (!frame) {
        logf("ImageView: no %s named \"%s\"", source == TextureSource::Frame ? "sprite frame" : "image file",
             name.c_str());
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

void ImageView::setSpriteFrame(RefPtr<SpriteFrame> frame) {
    _frame = std::move(frame);
    if (!(_scale9 && _sizeSet)) {
        Node::setContentSize(getImageSize());
    }
}

Size ImageView::getImageSize() const {
    if (!_frame) {
        return {};
    }
    const Size original = _frame->getOriginalSize();
    return original.width > 0 && original.height > 0 ? original : _frame->getRect().size;
}

void ImageView::setContentSize(const Size& size) {
    _sizeSet = true;
    Widget::setContentSize(size);
}

void ImageView::draw(DrawList& list, const Mat4& nodeToWorld) {
    if (!_frame || !_frame->getTexture()) {
        return;
    }
    const Color3B tint = getVisitColor();
    const Color4B color(tint, getVisitOpacity());
    const Size content = getContentSize();
    const Size kept = _frame->getRect().size;
    const Vec2 margin = trimmedTopLeft(*_frame);

    if (!_scale9) {
        const Size image = getImageSize();
        if (image.width <= 0 || image.height <= 0) {
            return;
        }
        const float sx = content.width / image.width;
        const float sy = content.height / image.height;
        const float bottom = image.height - margin.y - kept.height;
        drawPiece(list, nodeToWorld, Rect(margin.x * sx, bottom * sy, kept.width * sx, kept.height * sy),
                  Rect(0, 0, kept.width, kept.height), color);
        return;
    }
    Rect caps = _capInsets;
    if (caps != Rect()) {
        caps.origin = caps.origin - margin;
    }
    const NineSliceLayout layout = layoutNineSlice(kept, caps, content);
    for (int i = 0; i < layout.count; ++i) {
        drawPiece(list, nodeToWorld, layout.quads[i].target, layout.quads[i].source, color);
    }
}

void ImageView::drawPiece(DrawList& list, const Mat4& nodeToWorld, const Rect& target, const Rect& source,
                          Color4B color) const {
    const Texture* texture = _frame->getTexture();
    const Rect& rect = _frame->getRect();
    const float texWidth = float(texture->getPixelsWide());
    const float texHeight = float(texture->getPixelsHigh());
    // A pixel of the frame (from its top left) -> texture coordinates. A
    // rotated frame is stored turned 90 degrees clockwise.
    auto uv = [&](float px, float py) {
        if (_frame->isRotated()) {
            return Vec2((rect.origin.x + rect.size.height - py) / texWidth, (rect.origin.y + px) / texHeight);
        }
        return Vec2((rect.origin.x + px) / texWidth, (rect.origin.y + py) / texHeight);
    };
    const Vec2 corners[4] = {{target.getMinX(), target.getMinY()},
                             {target.getMaxX(), target.getMinY()},
                             {target.getMaxX(), target.getMaxY()},
                             {target.getMinX(), target.getMaxY()}};
    const Vec2 uvs[4] = {uv(source.getMinX(), source.getMaxY()), uv(source.getMaxX(), source.getMaxY()),
                         uv(source.getMaxX(), source.getMinY()), uv(source.getMinX(), source.getMinY())};
    list.addQuad(texture, nodeToWorld, corners, uvs, color);
}

}  // namespace engine
