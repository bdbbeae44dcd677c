/*
 * Turns a region of a texture into one quad, or into a grid of tiles when a repeating texture is
 * read past its edges, and adds it to a draw list. Frames and image files are looked up through
 * the current Stage, and a failed lookup ends in a null sprite. Setters only store the region,
 * call quadChanged and set the content size; the corners and texture coordinates are worked out
 * later, in rebuildQuad, when draw or prepareSpriteQuad finds them stale. Both also compare the
 * texture's pointer and version with those kept in the quad.
 */
#include "engine/sprite.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <typeinfo>

#include "engine/draw_list.h"
#include "engine/log.h"
#include "engine/stage.h"

namespace engine {
namespace {

// Beyond this many tiles a repeating texture is drawn as one quad with
// coordinates past 1 and left to the renderer.
constexpr long kMaxTiles = 4096;

// Null when no stage is live, the stage has no lookup function or the name is unknown. Each case
// is logged here, so callers need only test the result.
RefPtr<SpriteFrame> frameNamed(const std::string& name) {
    const Stage* stage = Stage::current();
    if (!stage || !stage->getSpriteSources().frameForName) {
        logf("sprite: no sprite-frame source to look up '%s'", name.c_str());
        return nullptr;
    }
    RefPtr<SpriteFrame> frame = stage->getSpriteSources().frameForName(name);
    if (!frame) {
        logf("sprite: no sprite frame named '%s'", name.c_str());
    }
    return frame;
}

}  // namespace

RefPtr<Sprite> Sprite::createWithSpriteFrame(RefPtr<SpriteFrame> frame) {
    RefPtr<Sprite> sprite = makeRef<Sprite>();
    return sprite->initWithSpriteFrame(std::move(frame)) ? sprite : nullptr;
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
    RefPtr<SpriteFrame> frame = frameNamed(frameName);
    return frame ? createWithSpriteFrame(std::move(frame)) : nullptr;
}

RefPtr<Sprite> Sprite::createWithTexture(RefPtr<Texture> texture) {
    if (!texture) {
        return nullptr;
    }
    // Read first, because the next line moves the texture away.
    const Size size = texture->getContentSize();
    return createWithTexture(std::move(texture), Rect(0, 0, size.width, size.height));
}

RefPtr<Sprite> Sprite::createWithTexture(RefPtr<Texture> texture, const Rect& rect) {
    RefPtr<Sprite> sprite = makeRef<Sprite>();
    return sprite->initWithTexture(std::move(texture), rect) ? sprite : nullptr;
}

RefPtr<Sprite> Sprite::create(const std::string& file) {
    const Stage* stage = Stage::current();
    if (!stage || !stage->getSpriteSources().textureForFile) {
        logf("sprite: no texture source to load '%s'", file.c_str());
        return nullptr;
    }
    RefPtr<Texture> texture = stage->getSpriteSources().textureForFile(file);
    if (!texture) {
        logf("sprite: cannot load image '%s'", file.c_str());
        return nullptr;
    }
    return createWithTexture(std::move(texture));
}

bool Sprite::init() {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));  // the quad or its tiles lie in the content
    // Set for every sprite at first; prepareSpriteQuad clears it once it meets a type that has to
    // draw itself.
    _spriteQuadCandidate = true;
    return true;
}

bool Sprite::initWithSpriteFrame(RefPtr<SpriteFrame> frame) {
    // Naming the class keeps this call from reaching an init overridden in a subclass.
    if (!frame || !Sprite::init()) {
        return false;
    }
    setSpriteFrame(std::move(frame));
    return true;
}

bool Sprite::initWithTexture(RefPtr<Texture> texture, const Rect& rect) {
    if (!texture || !Sprite::init()) {
        return false;
    }
    _texture = std::move(texture);
    setTextureRect(rect);
    return true;
}

// A null frame changes nothing, so setting a frame by an unknown name leaves the old picture in
// place.
void Sprite::setSpriteFrame(RefPtr<SpriteFrame> frame) {
    if (!frame) {
        return;
    }
    _texture = frame->getTexture();
    _rect = frame->getRect();
    _rectRotated = frame->isRotated();
    // For example, a 60 x 40 region in a 100 x 100 original with offset (5, -10) puts the quad's
    // lower left corner at (20 + 5, 30 - 10) = (25, 20).
    const Size original = frame->getOriginalSize();
    // The trimmed image sits centred in the untrimmed area, moved by the offset.
    _quadOffset = Vec2((original.width - _rect.size.width) / 2 + frame->getOffset().x,
                       (original.height - _rect.size.height) / 2 + frame->getOffset().y);
    _frame = std::move(frame);
    quadChanged();
    setContentSize(original);
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    setSpriteFrame(frameNamed(frameName));
}

// Swaps the image but keeps region, rotation and quad offset, so the same area is read from the
// new texture. Only an empty region is replaced, by the whole image. A null texture is accepted.
void Sprite::setTexture(RefPtr<Texture> texture) {
    _frame = nullptr;
    _texture = std::move(texture);
    quadChanged();
    if (_texture && (_rect.size.width <= 0 || _rect.size.height <= 0)) {
        const Size size = _texture->getContentSize();
        setTextureRect(Rect(0, 0, size.width, size.height));
    }
}

// Rotation and trim offset came with a frame, so a plain region resets both and its size becomes
// the content size.
void Sprite::setTextureRect(const Rect& rect) {
    _frame = nullptr;
    _rect = rect;
    _rectRotated = false;
    _quadOffset = Vec2();
    quadChanged();
    setContentSize(rect.size);
}

// Corners run from bottom left through bottom right and top right to top left, and the texture
// coordinates must follow the same order. _tiled is cleared up front, so the early returns for a
// missing texture and a rotated region leave a single quad.
void Sprite::rebuildQuad() {
    _quadDirty = false;
    _quad.texture = _texture.get();
    _quad.textureVersion = _texture ? _texture->getVersion() : 0;
    _tiled = false;
    const float w = _rect.size.width, h = _rect.size.height;
    const Vec2 o = _quadOffset;
    _quad.corners[0] = o;
    _quad.corners[1] = {o.x + w, o.y};
    _quad.corners[2] = {o.x + w, o.y + h};
    _quad.corners[3] = {o.x, o.y + h};
    if (!_texture) {
        std::fill(std::begin(_quad.uvs), std::end(_quad.uvs), Vec2());
        return;
    }
    const float tw = float(_texture->getPixelsWide()), th = float(_texture->getPixelsHigh());
    const float x0 = _rect.origin.x, y0 = _rect.origin.y;
    if (_rectRotated) {
        // Stored turned clockwise: the region is h wide and w high.
        _quad.uvs[0] = {x0 / tw, y0 / th};
        // With w = 30, h = 10 and origin (100, 50), the stored region spans x 100 to 110 and y 50
        // to 80. The sprite's bottom edge, corner 0 to corner 1, then runs down the texture from
        // (100, 50) to (100, 80).
        _quad.uvs[1] = {x0 / tw, (y0 + w) / th};
        _quad.uvs[2] = {(x0 + h) / tw, (y0 + w) / th};
        _quad.uvs[3] = {(x0 + h) / tw, y0 / th};
        return;
    }
    _quad.uvs[0] = {x0 / tw, (y0 + h) / th};
    _quad.uvs[1] = {(x0 + w) / tw, (y0 + h) / th};
    _quad.uvs[2] = {(x0 + w) / tw, y0 / th};
    _quad.uvs[3] = {x0 / tw, y0 / th};
    const TextureParams& params = _texture->getTexParameters();
    // Repeat alone is not enough: a region that stays inside the image needs no split.
    const bool tileX = params.wrapS == TextureWrap::Repeat && (x0 < 0 || x0 + w > tw);
    const bool tileY = params.wrapT == TextureWrap::Repeat && (y0 < 0 || y0 + h > th);
    // An upper bound on the columns: an image 64 wide read from 0 to 128 gives 2 - 0 + 1 = 3,
    // though two are drawn. Counting in double keeps the product from overflowing for huge
    // regions.
    const double tilesX = tileX ? std::floor((x0 + w) / tw) - std::floor(x0 / tw) + 1 : 1;
    const double tilesY = tileY ? std::floor((y0 + h) / th) - std::floor(y0 / th) + 1 : 1;
    _tiled = (tileX || tileY) && tilesX * tilesY <= double(kMaxTiles);
}

void Sprite::draw(DrawList& list, const Mat4& nodeToWorld) {
    if (_rect.size.width <= 0 || _rect.size.height <= 0) {
        return;
    }
    // The version catches what the pointer cannot: new pixels may change the size the coordinates
    // are divided by, new parameters may turn tiling on or off, and another texture may be
    // allocated at the old address.
    if (_quadDirty || _quad.texture != _texture.get() ||
        (_texture && _texture->getVersion() != _quad.textureVersion)) {
        rebuildQuad();
    }
    const Color4B color(getVisitColor(), getVisitOpacity());
    if (_tiled) {
        drawTiles(list, nodeToWorld, color);
        return;
    }
    list.addQuad(_texture.get(), nodeToWorld, _quad.corners, _quad.uvs, color);
}

// The exact type is compared, so even a subclass that overrides nothing fails the test unless
// _visitDrawsQuad is set.
bool Sprite::drawsThroughQuad() const {
    return _visitDrawsQuad || typeid(*this) == typeid(Sprite);
}

const SpriteQuad* Sprite::prepareSpriteQuad() {
    // A subclass may override draw or visit: it takes the virtual path
    // unless it said otherwise.
    if (!drawsThroughQuad()) {
        _spriteQuadCandidate = false;
        return nullptr;
    }
    if (_rect.size.width <= 0 || _rect.size.height <= 0) {
        // The candidate flag stays set here, since the region may get a size later.
        return nullptr;
    }
    if (_quadDirty || _quad.texture != _texture.get() ||
        (_texture && _texture->getVersion() != _quad.textureVersion)) {
        rebuildQuad();
    }
    // Null for tiles, because one quad cannot hold them; draw adds them instead. Otherwise the
    // pointer leads into this sprite and its contents change with the next rebuild.
    _spriteQuad = _tiled ? nullptr : &_quad;
    return _spriteQuad;
}

void Sprite::drawTiles(DrawList& list, const Mat4& nodeToWorld, Color4B color) const {
    // Split the rectangle at the image's edges so that every piece maps into
    // the image: repeating then needs no renderer support. Texture y runs
    // down, node y up.
    const float tw = float(_texture->getPixelsWide()), th = float(_texture->getPixelsHigh());
    const float x0 = _rect.origin.x, y0 = _rect.origin.y, w = _rect.size.width, h = _rect.size.height;
    const TextureParams& params = _texture->getTexParameters();
    // Only the wrap mode is asked here: a direction that stays inside the image comes out as one
    // piece anyway.
    const bool tileX = params.wrapS == TextureWrap::Repeat, tileY = params.wrapT == TextureWrap::Repeat;
    const Vec2 o = _quadOffset;
    // Every row is cut into the same columns: the first row works them out
    // (as many as fit here), the later rows reuse them.
    struct Column {
        float end, u0, u1;
    };
    constexpr int kKeptColumns = 32;
    Column kept[kKeptColumns];
    int keptCount = -1;  // -1 until the first row is done
    auto column = [&](float tx) {
        const float txEnd = tileX ? std::fmin((std::floor(tx / tw) + 1) * tw, x0 + w) : x0 + w;
        // Flooring also brings positions left of the image into it: tx = -16 with a width of 64
        // becomes 48, so u0 is 0.75.
        const float u0 = tileX ? (tx - std::floor(tx / tw) * tw) / tw : tx / tw;
        return Column{txEnd, u0, u0 + (txEnd - tx) / tw};
    };
    for (float ty = y0; ty < y0 + h;) {
        const float tyEnd = tileY ? std::fmin((std::floor(ty / th) + 1) * th, y0 + h) : y0 + h;
        const float v0 = tileY ? (ty - std::floor(ty / th) * th) / th : ty / th;
        const float v1 = v0 + (tyEnd - ty) / th;
        // ty starts at the region's top in the texture, so the first row lies at the top of the
        // sprite and later rows go down.
        const float top = o.y + (y0 + h - ty), bottom = o.y + (y0 + h - tyEnd);
        const bool firstRow = keptCount < 0;
        int k = 0;
        for (float tx = x0; tx < x0 + w; ++k) {
            // Columns past the kept ones are worked out again in every row.
            const Column c = !firstRow && k < keptCount ? kept[k] : column(tx);
            if (firstRow && k < kKeptColumns) {
                kept[k] = c;
            }
            const float left = o.x + (tx - x0), right = o.x + (c.end - x0);
            const Vec2 corners[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
            const Vec2 uvs[4] = {{c.u0, v1}, {c.u1, v1}, {c.u1, v0}, {c.u0, v0}};
            list.addQuad(_texture.get(), nodeToWorld, corners, uvs, color);
            tx = c.end;
        }
        if (firstRow) {
            // Being 0 or more from here on, the count also marks the first row as done.
            keptCount = std::min(k, kKeptColumns);
        }
        ty = tyEnd;
    }
}

}  // namespace engine
