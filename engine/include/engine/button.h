#pragma once

// Button: a widget showing one of three images (normal, pressed, disabled)
// and an optional title, that reports clicks.
//
// Anchor (0.5, 0.5): the position is the button's centre.
//
// Touch: enabled from creation, swallowing by default (setSwallowTouches
// switches it). A touch that goes down and comes up inside the button clicks
// it; see widget.h for the touch handler, highlighting and cancelling.
//
// Look, worked out again whenever enabled, bright or highlighted change:
//  - disabled (not enabled, or not bright): the disabled image if there is
//    one, else the normal image;
//  - pressed (highlighted: a finger is down inside the button): the pressed
//    image if there is one, else the normal image zoomed by 1 + zoom scale
//    (default 0.1) about the button's centre, title included;
//  - normal otherwise.
// Not bright is only a look: a bright-off button still takes taps. A
// disabled one takes none.
//
// Size: loading the normal image sets the content size to its untrimmed
// size, except when nine-slice is on and the content size was set before.
// All three images are drawn at the content size (nine-sliced with the
// button's cap insets when nine-slice is on, stretched otherwise), centred.
//
// Children: the images (local z -2) and the title Label (local z -1, made on
// the first title call) are children of the button, so visiting the subtree
// finds them; children that the game adds draw above them. Colour and
// opacity cascade to the images and the title by default. Main thread only.

#include <string>

#include "engine/image_view.h"
#include "engine/label.h"

namespace engine {

class Button : public Widget {
public:
    static constexpr float kDefaultTitleFontSize = 24;

    // A button without images (size 0 until an image or a size is set).
    static RefPtr<Button> create() { return createHelper<Button>(); }
    // Images by name from `source`; "" for none. Null when an image named
    // cannot be found (logged).
    static RefPtr<Button> create(const std::string& normal, const std::string& pressed,
                                 const std::string& disabled, TextureSource source) {
        return createHelper<Button>(normal, pressed, disabled, source);
    }

    bool init() override;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled,
              TextureSource source);

    // Each returns false (logged, keeping the previous image) when a name
    // cannot be found; "" removes that image.
    bool loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureSource source);
    bool loadTextureNormal(const std::string& name, TextureSource source);
    bool loadTexturePressed(const std::string& name, TextureSource source);
    bool loadTextureDisabled(const std::string& name, TextureSource source);

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9; }
    // Applied to all three images (see ImageView::setCapInsets).
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }

    // Extra scale of the pressed look when there is no pressed image.
    void setZoomScale(float scale);
    float getZoomScale() const { return _zoomScale; }

    // ---- Title ------------------------------------------------------------------
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    void setTitleFontName(const std::string& font);
    // The title label, or null before any title call.
    Label* getTitleLabel() const { return _title.get(); }

    // The image views (always present; hasImage() tells whether one is loaded).
    ImageView* getNormalImage() const { return _normal.get(); }
    ImageView* getPressedImage() const { return _pressed.get(); }
    ImageView* getDisabledImage() const { return _disabled.get(); }
    // The image view showing now.
    ImageView* getShownImage() const;

    void setContentSize(const Size& size) override;

protected:
    void onLookChanged() override;

private:
    bool loadInto(ImageView& image, const std::string& name, TextureSource source);
    Label& titleLabel();
    void layoutChildren();

    RefPtr<ImageView> _normal;
    RefPtr<ImageView> _pressed;
    RefPtr<ImageView> _disabled;
    RefPtr<Label> _title;
    Rect _capInsets;
    bool _scale9 = false;
    bool _sizeSet = false;
    float _zoomScale = 0.1f;
};

}  // namespace engine
