/*
 * Draws a sprite frame either as one stretched quad or as nine slices. loadTexture resolves a name
 * through the stage and hands the frame to setSpriteFrame, which, like setContentSize, recomputes
 * the plain quad held in _quad. draw recomputes that quad again for a plain image, while the
 * nine-slice layout is worked out afresh on each draw. Both routes end in pieceQuad, which turns a
 * pixel rectangle of the frame into corners and texture coordinates.
 */
#include "engine/image_view.h"

#include <typeinfo>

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
    // The frame's offset has y growing upwards, the margin is measured downwards, hence the minus.
    // An original of 100x80, kept pixels of 60x40 and an offset of (5, 10) give margins of (25,
    // 10).
    return {(original.width - kept.width) / 2 + frame.getOffset().x,
            (original.height - kept.height) / 2 - frame.getOffset().y};
}

}  // namespace

// An empty name clears the image and counts as success. A name that can't be resolved, also for
// want of a stage, returns false and leaves the current frame in place.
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
    // Only a nine-slice with an explicit size keeps it; otherwise the node takes the image's size.
    // Calling the Node version directly leaves _sizeSet untouched, so this doesn't count as an
    // explicit size.
    if (!(_scale9 && _sizeSet)) {
        Node::setContentSize(getImageSize());
    }
    rebuildQuad();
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
    rebuildQuad();
}

void ImageView::draw(DrawList& list, const Mat4& nodeToWorld) {
    if (!_frame || !_frame->getTexture()) {
        return;
    }
    const Color3B tint = getVisitColor();
    const Color4B color(tint, getVisitOpacity());

    if (!_scale9) {
        if (rebuildQuad()) {
            list.addQuad(_quad.texture, nodeToWorld, _quad.corners, _quad.uvs, color);
        }
        return;
    }
    const Size content = getContentSize();
    const Size kept = _frame->getRect().size;
    const Vec2 margin = trimmedTopLeft(*_frame);
    Rect caps = _capInsets;
    // Caps are given in untrimmed image pixels but the layout cuts the kept pixels: with margins
    // of (10, 6), an origin of (30, 20) becomes (20, 14). An empty rectangle asks for equal thirds
    // and must stay empty to be recognised.
    if (caps != Rect()) {
        caps.origin = caps.origin - margin;
    }
    const NineSliceLayout layout = layoutNineSlice(kept, caps, content);
    for (int i = 0; i < layout.count; ++i) {
        drawPiece(list, nodeToWorld, layout.quads[i].target, layout.quads[i].source, color);
    }
}

bool ImageView::plainPiece(Rect& target, Rect& source) const {
    const Size image = getImageSize();
    if (image.width <= 0 || image.height <= 0) {
        return false;
    }
    const Size content = getContentSize();
    const Size kept = _frame->getRect().size;
    const Vec2 margin = trimmedTopLeft(*_frame);
    const float sx = content.width / image.width;
    const float sy = content.height / image.height;
    // Margins are measured from the top, the target from the bottom: an 80 high image with a top
    // margin of 10 and 40 kept rows leaves 30 below.
    const float bottom = image.height - margin.y - kept.height;
    target = Rect(margin.x * sx, bottom * sy, kept.width * sx, kept.height * sy);
    source = Rect(0, 0, kept.width, kept.height);
    return true;
}

bool ImageView::rebuildQuad() {
    // Cleared first, so that each early return leaves no stale quad behind.
    _spriteQuad = nullptr;
    Rect target, source;
    if (_scale9 || !_frame || !_frame->getTexture() || !plainPiece(target, source)) {
        return false;
    }
    _quad.texture = _frame->getTexture();
    _quad.textureVersion = _quad.texture->getVersion();
    pieceQuad(target, source, _quad.corners, _quad.uvs);
    // A subclass may draw more or otherwise: it keeps its virtual draw.
    if (typeid(*this) == typeid(ImageView)) {
        _spriteQuad = &_quad;
    }
    return true;
}

void ImageView::pieceQuad(const Rect& target, const Rect& source, Vec2 corners[4], Vec2 uvs[4]) const {
    const Texture* texture = _frame->getTexture();
    const Rect& rect = _frame->getRect();
    const float texWidth = float(texture->getPixelsWide());
    const float texHeight = float(texture->getPixelsHigh());
    // A pixel of the frame (from its top left) -> texture coordinates. A
    // rotated frame is stored turned 90 degrees clockwise.
    auto uv = [&](float px, float py) {
        if (_frame->isRotated()) {
            // The rectangle's size is that of the upright frame. With origin (10, 20) and size
            // 30x40, the frame's top left is found at texel (50, 20) and its bottom left at (10,
            // 20).
            return Vec2((rect.origin.x + rect.size.height - py) / texWidth, (rect.origin.y + px) / texHeight);
        }
        return Vec2((rect.origin.x + px) / texWidth, (rect.origin.y + py) / texHeight);
    };
    corners[0] = {target.getMinX(), target.getMinY()};
    corners[1] = {target.getMaxX(), target.getMinY()};
    corners[2] = {target.getMaxX(), target.getMaxY()};
    corners[3] = {target.getMinX(), target.getMaxY()};
    // Corners run from the bottom left anticlockwise with y up, while source rows count down, so
    // the bottom corners take the source's largest y.
    uvs[0] = uv(source.getMinX(), source.getMaxY());
    uvs[1] = uv(source.getMaxX(), source.getMaxY());
    uvs[2] = uv(source.getMaxX(), source.getMinY());
    uvs[3] = uv(source.getMinX(), source.getMinY());
}

void ImageView::drawPiece(DrawList& list, const Mat4& nodeToWorld, const Rect& target, const Rect& source,
                          Color4B color) const {
    Vec2 corners[4], uvs[4];
    pieceQuad(target, source, corners, uvs);
    list.addQuad(_frame->getTexture(), nodeToWorld, corners, uvs, color);
}

}  // namespace engine
