#pragma once

// ImageView: a widget that shows an image from the frame cache or from an
// image file, plain or as a nine-slice.
//
// Size: loading an image sets the content size to the image's untrimmed size,
// except when nine-slice is on and the content size was set before (then the
// set size is kept, so "nine-slice on, insets, size, then load" and "load,
// nine-slice on, size" both end at the size asked for). A plain image is
// stretched to the content size.
//
// Nine-slice: see nine_slice.h for how the cap insets cut the image and what
// happens when the content size is smaller than the caps. Insets are in the
// image's pixels from its top left, as in the image file. For a trimmed
// atlas frame the insets are measured on the untrimmed image and the cut is
// made on the pixels that were kept.
//
// Anchor: (0.5, 0.5), as for every widget but panels.
//
// Drawing: the widget's displayed colour and opacity tint the image. Main
// thread only.

#include <string>

#include "engine/draw_list.h"
#include "engine/sprite_frame.h"
#include "engine/widget.h"

namespace engine {

// Where an image name is looked up.
enum class TextureSource {
    File,   // an image file on the search paths (the stage's SpriteSources::textureForFile)
    Frame,  // a frame of a loaded atlas (SpriteSources::frameForName)
};

class ImageView : public Widget {
public:
    // An empty image view (no image, size 0).
    static RefPtr<ImageView> create() { return createHelper<ImageView>(); }
    // An image view showing `name`; null when the image cannot be found.
    static RefPtr<ImageView> create(const std::string& name, TextureSource source) {
        return createHelper<ImageView>(name, source);
    }

    bool init(const std::string& name, TextureSource source) { return init() && loadTexture(name, source); }
    using Widget::init;

    // Shows `name`. An empty name clears the image and returns true. A name
    // that cannot be found logs one line naming it, keeps the previous image
    // and returns false.
    bool loadTexture(const std::string& name, TextureSource source);
    // Shows a frame directly (null clears the image).
    void setSpriteFrame(RefPtr<SpriteFrame> frame);
    SpriteFrame* getSpriteFrame() const { return _frame.get(); }
    bool hasImage() const { return _frame != nullptr; }
    // The untrimmed size of the image, (0, 0) without one.
    Size getImageSize() const;

    void setScale9Enabled(bool enabled) {
        _scale9 = enabled;
        rebuildQuad();
    }
    bool isScale9Enabled() const { return _scale9; }
    // The stretchable centre: x, y (from the image's top left), width,
    // height, in image pixels. All zero (the default) means the middle third.
    void setCapInsets(const Rect& capInsets) { _capInsets = capInsets; }
    const Rect& getCapInsets() const { return _capInsets; }

    void setContentSize(const Size& size) override;

    void draw(DrawList& list, const Mat4& nodeToWorld) override;

private:
    // The piece of a plain image: where it goes in the content and which
    // pixels of the frame it shows (false: nothing to draw).
    bool plainPiece(Rect& target, Rect& source) const;
    // A piece as a quad (corners in node space, texture coordinates).
    void pieceQuad(const Rect& target, const Rect& source, Vec2 corners[4], Vec2 uvs[4]) const;
    void drawPiece(DrawList& list, const Mat4& nodeToWorld, const Rect& target, const Rect& source,
                   Color4B color) const;
    // Makes _quad the one quad a plain image draws and, unless this is a
    // subclass, lets the visit draw it itself (false: not one quad, as for
    // a nine-slice or no image). Called whenever the image, its size or its
    // cut change, and by draw() (the texture may have been redrawn).
    bool rebuildQuad();

    RefPtr<SpriteFrame> _frame;
    SpriteQuad _quad;
    Rect _capInsets;
    bool _scale9 = false;
    bool _sizeSet = false;
};

}  // namespace engine
