#pragma once

// Sprite: draws one rectangle of a texture (or a plain coloured rectangle).

#include <functional>
#include <string>

#include "engine/draw_list.h"
#include "engine/node.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"

namespace engine {

// Where Sprite::create(file) and Sprite::createWithSpriteFrameName(name) find
// their images. The media services install these on the stage; without them
// (or when the lookup fails) those creates log and return null.
struct SpriteSources {
    std::function<RefPtr<Texture>(const std::string& file)> textureForFile;
    std::function<RefPtr<SpriteFrame>(const std::string& frameName)> frameForName;
};

class Sprite : public Node {
public:
    // An empty sprite: no texture, no size; draws nothing until it gets a
    // frame, a texture or a texture rectangle.
    static RefPtr<Sprite> create() { return createHelper<Sprite>(); }
    static RefPtr<Sprite> createWithSpriteFrame(RefPtr<SpriteFrame> frame);
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& frameName);
    // The whole texture, or `rect` of it (pixels, origin top-left).
    static RefPtr<Sprite> createWithTexture(RefPtr<Texture> texture);
    static RefPtr<Sprite> createWithTexture(RefPtr<Texture> texture, const Rect& rect);
    // An image file, through the stage's SpriteSources.
    static RefPtr<Sprite> create(const std::string& file);

    // Anchor (0.5, 0.5). Returns true.
    bool init() override;
    // False (and create returns null) for a null frame / texture.
    virtual bool initWithSpriteFrame(RefPtr<SpriteFrame> frame);
    virtual bool initWithTexture(RefPtr<Texture> texture, const Rect& rect);

    // Shows the frame: texture, texture rect and the frame's untrimmed size
    // as content size. A null frame is ignored.
    void setSpriteFrame(RefPtr<SpriteFrame> frame);
    void setSpriteFrame(const std::string& frameName);
    // The frame shown (null when the sprite shows a texture rect of its own).
    SpriteFrame* getSpriteFrame() const { return _frame.get(); }

    // The texture drawn (null: a plain rectangle in the sprite's colour).
    virtual void setTexture(RefPtr<Texture> texture);
    Texture* getTexture() const { return _texture.get(); }

    // The rectangle of the texture drawn, in pixels (origin top-left); also
    // sets the content size. Without a texture it gives a coloured rectangle
    // of that size. With a texture whose wrap mode is Repeat, a rectangle
    // larger than the image tiles it.
    virtual void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return _rect; }

    void draw(DrawList& list, const Mat4& nodeToWorld) override;

protected:
    // For a subclass that overrides neither draw nor visit: lets the visit
    // add the sprite's quad itself, without the virtual calls, as it does
    // for a plain Sprite (a subclass is otherwise always visited and drawn
    // through its virtual functions).
    void letVisitDrawQuad() { _visitDrawsQuad = true; }

private:
    void rebuildQuad();
    // For the visit: the quad this sprite draws, brought up to date, when
    // drawing it is all draw() would do (null otherwise: a subclass, tiles,
    // an empty rectangle).
    friend class Frame;
    const SpriteQuad* prepareSpriteQuad();
    // A plain Sprite, or a subclass that called letVisitDrawQuad: no draw
    // or visit of its own.
    bool drawsThroughQuad() const;
    // The quad, rectangle or texture changed: the visit stops adding the
    // quad on its own until draw() has rebuilt it.
    void quadChanged() {
        _quadDirty = true;
        _spriteQuad = nullptr;
    }
    void drawTiles(DrawList& list, const Mat4& nodeToWorld, Color4B color) const;

    RefPtr<Texture> _texture;
    RefPtr<SpriteFrame> _frame;
    Rect _rect;
    bool _rectRotated = false;
    // Bottom-left of the drawn rectangle inside the content rectangle
    // (non-zero for trimmed frames).
    Vec2 _quadOffset;

    // The quad in node space and its texture coordinates, rebuilt when the
    // rectangle, frame or texture (version) changes rather than every frame.
    SpriteQuad _quad;
    bool _quadDirty = true;
    bool _tiled = false;
    bool _visitDrawsQuad = false;
};

}  // namespace engine
