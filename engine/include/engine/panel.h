#pragma once

// Panel: a container widget with an optional solid background colour.
//
// The background fills the content rectangle with the background colour at
// the background's own opacity (0 ... 255, default 255), multiplied by the
// panel's displayed opacity; the node colour does not tint it. A panel with
// touch enabled claims and (by default) swallows the touches that land on it,
// so taps on a bar or a dialog box do not reach what lies beneath; its click
// handler runs for taps on it (a dimming background that closes a dialog).
// With clipping on, children are drawn and touched only inside the content
// rectangle. Main thread only.

#include "engine/widget.h"

namespace engine {

enum class BackgroundColorType { None, Solid };

class Panel : public Widget {
public:
    static RefPtr<Panel> create() { return createHelper<Panel>(); }

    // Anchor (0, 0): a panel's position is its bottom-left corner.
    bool init() override;

    // None (the default) draws no background.
    void setBackgroundColorType(BackgroundColorType type) { _backgroundType = type; }
    BackgroundColorType getBackgroundColorType() const { return _backgroundType; }
    // Sets the colour; a panel without background type becomes Solid.
    void setBackgroundColor(const Color3B& color);
    const Color3B& getBackgroundColor() const { return _backgroundColor; }
    void setBackgroundColorOpacity(uint8_t opacity) { _backgroundOpacity = opacity; }
    uint8_t getBackgroundColorOpacity() const { return _backgroundOpacity; }

    void setClippingEnabled(bool clipping) { _clipping = clipping; }
    bool isClippingEnabled() const { return _clipping; }
    bool clipsChildren() const override { return _clipping; }

    void draw(DrawList& list, const Mat4& nodeToWorld) override;
    void visit(DrawList& list, const Mat4& parentToWorld, bool parentTransformChanged) override;

private:
    BackgroundColorType _backgroundType = BackgroundColorType::None;
    Color3B _backgroundColor;
    uint8_t _backgroundOpacity = 255;
    bool _clipping = false;
};

}  // namespace engine
