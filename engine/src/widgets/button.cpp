/*
 * Draws a button from three stacked images and an optional title, showing one image at a time
 * according to the widget's state. Changes run through two methods: layoutChildren() fits the
 * children to the content size, and onLookChanged() picks the visible image and the zoom. Both
 * return early until init() has created the images. The title label is made only when a setter
 * first needs it.
 */
#include "engine/button.h"

namespace engine {

namespace {

// The title sorts just after the images, and both values are negative, which leaves 0 and up for
// other children.
constexpr int kImageZOrder = -2;
constexpr int kTitleZOrder = -1;

}  // namespace

bool Button::init() {
    if (!Widget::init()) {
        return false;
    }
    // Loops over the addresses of the fields, so that each created image is stored in the button
    // itself.
    for (RefPtr<ImageView>* image : {&_normal, &_pressed, &_disabled}) {
        *image = ImageView::create();
        (*image)->setAnchorPoint({0.5f, 0.5f});
        Node::addChildWith(*image, kImageZOrder, kInvalidTag, nullptr);
    }
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    setTouchEnabled(true);
    onLookChanged();
    return true;
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                  TextureSource source) {
    return init() && loadTextures(normal, pressed, disabled, source);
}

bool Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureSource source) {
    // Each result is stored first: chaining the calls with && would skip the remaining images
    // after one failure.
    const bool normalOk = loadTextureNormal(normal, source);
    const bool pressedOk = loadTexturePressed(pressed, source);
    const bool disabledOk = loadTextureDisabled(disabled, source);
    return normalOk && pressedOk && disabledOk;
}

bool Button::loadInto(ImageView& image, const std::string& name, TextureSource source) {
    if (!image.loadTexture(name, source)) {
        return false;
    }
    // Only the normal image sizes the button. If a size of 200x50 was set and a 64x32 image is
    // loaded, the button becomes 64x32, unless scale-9 is on, in which case 200x50 stays.
    if (&image == _normal.get() && !(_scale9 && _sizeSet) && image.hasImage()) {
        // The base version is called on purpose: our own would set _sizeSet and make the image's
        // size look like the caller's choice.
        Widget::setContentSize(image.getImageSize());
    }
    layoutChildren();
    // A newly loaded pressed or disabled image can change which image is shown, or end the zoom
    // that stands in for a missing one.
    onLookChanged();
    return true;
}

bool Button::loadTextureNormal(const std::string& name, TextureSource source) {
    return loadInto(*_normal, name, source);
}

bool Button::loadTexturePressed(const std::string& name, TextureSource source) {
    return loadInto(*_pressed, name, source);
}

bool Button::loadTextureDisabled(const std::string& name, TextureSource source) {
    return loadInto(*_disabled, name, source);
}

// Does not resize the button; the flag affects its size only when a normal image is loaded later.
void Button::setScale9Enabled(bool enabled) {
    _scale9 = enabled;
    for (ImageView* image : {_normal.get(), _pressed.get(), _disabled.get()}) {
        image->setScale9Enabled(enabled);
    }
}

void Button::setCapInsets(const Rect& capInsets) {
    _capInsets = capInsets;
    for (ImageView* image : {_normal.get(), _pressed.get(), _disabled.get()}) {
        image->setCapInsets(capInsets);
    }
}

void Button::setZoomScale(float scale) {
    _zoomScale = scale;
    onLookChanged();
}

// Remembers that a size was chosen, which loadInto respects while scale-9 is on.
void Button::setContentSize(const Size& size) {
    _sizeSet = true;
    Widget::setContentSize(size);
    layoutChildren();
}

void Button::layoutChildren() {
    if (!_normal) {
        return;  // still in construction
    }
    const Size size = getContentSize();
    // The children have their anchor in the middle, so they are placed at the centre: (100, 25)
    // for a 200x50 button.
    const Vec2 centre(size.width / 2, size.height / 2);
    for (ImageView* image : {_normal.get(), _pressed.get(), _disabled.get()}) {
        image->setContentSize(size);
        image->setPosition(centre);
    }
    if (_title) {
        _title->setPosition(centre);
    }
}

// A disabled or dimmed button wins over a highlighted one. The normal image stands in when the
// wanted one is not loaded, so the result may itself have no picture.
ImageView* Button::getShownImage() const {
    if (!isEnabled() || !isBright()) {
        return _disabled->hasImage() ? _disabled.get() : _normal.get();
    }
    if (isHighlighted() && _pressed->hasImage()) {
        return _pressed.get();
    }
    return _normal.get();
}

void Button::onLookChanged() {
    if (!_normal) {
        return;
    }
    ImageView* shown = getShownImage();
    // The zoom replaces a missing pressed image. With a _zoomScale of 0.1 the scale is 1.1 while
    // the button is held, and 1 otherwise.
    const bool zoomed = isEnabled() && isBright() && isHighlighted() && !_pressed->hasImage();
    const float scale = zoomed ? 1 + _zoomScale : 1;
    for (ImageView* image : {_normal.get(), _pressed.get(), _disabled.get()}) {
        image->setVisible(image == shown);
    }
    // Scaling the normal image is enough, because it is the one shown whenever zoomed is true.
    _normal->setScale(scale);
    if (_title) {
        _title->setScale(scale);
    }
}

// ---- Title ------------------------------------------------------------------------------------

Label& Button::titleLabel() {
    // Creates the label on first use, then places it and gives it the current zoom, since the
    // button may already be sized or pressed.
    if (!_title) {
        _title = Label::createWithSystemFont("", "", kDefaultTitleFontSize);
        _title->setAnchorPoint({0.5f, 0.5f});
        Node::addChildWith(_title, kTitleZOrder, kInvalidTag, nullptr);
        layoutChildren();
        onLookChanged();
    }
    return *_title;
}

void Button::setTitleText(const std::string& text) {
    titleLabel().setString(text);
}

// The title getters answer with defaults when there is no label, so that reading does not create
// one.
std::string Button::getTitleText() const {
    return _title ? _title->getString() : std::string();
}

void Button::setTitleColor(const Color3B& color) {
    // The title is made fully opaque here; getTitleColor drops the alpha again.
    titleLabel().setTextColor(Color4B(color, 255));
}

Color3B Button::getTitleColor() const {
    if (!_title) {
        return Color3B::WHITE;
    }
    const Color4B& c = _title->getTextColor();
    return {c.r, c.g, c.b};
}

void Button::setTitleFontSize(float size) {
    titleLabel().setSystemFontSize(size);
}

float Button::getTitleFontSize() const {
    return _title ? _title->getSystemFontSize() : kDefaultTitleFontSize;
}

void Button::setTitleFontName(const std::string& font) {
    titleLabel().setSystemFontName(font);
}

}  // namespace engine
