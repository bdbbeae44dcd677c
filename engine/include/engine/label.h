#pragma once

// Label: a line or block of system-font text, drawn as a sprite whose texture
// the label rasterises itself through the platform's TextRasterizer (the same
// SDL_ttf font on the desktop and headless, so sizes agree everywhere).
// Main thread only.
//
// Layout, in design points (= pixels of the font size):
//  - "\n" (or "\r\n") starts a new line.
//  - With a fixed width (dimensions width > 0) lines wrap greedily at the
//    break opportunities of the Unicode line breaking rules (UAX #14): between
//    words at spaces, between any two characters of Chinese and Japanese text,
//    never before closing punctuation such as "。" or "！" nor after opening
//    punctuation such as "（". Korean keeps its words whole and wraps at
//    spaces. A piece wider than the width is broken between characters.
//    Spaces at a wrap are dropped. The rules follow the texts' language
//    (setLanguage).
//  - Line i's top lies i * lineSkip below the top of the text; the text block
//    is (n - 1) * lineSkip + line height high.
//  - Content size: the dimensions where given (0 width: the widest line;
//    0 height: the text block's height). Empty text without dimensions is 0 x 0.
//  - Alignment places each line in the content width (left, centre, right)
//    and the block in the content height (top, centre, bottom); text beyond a
//    fixed height is cut off.
// The shadow (colour, offset in points with y up, blur radius in points)
// draws behind the text and outside the content rectangle; it does not
// change the content size.
//
// Cost: every change that affects what is shown lays the text out again at
// once (so getContentSize() is right straight after setString) and marks the
// texture stale; the texture is rasterised once, at the next draw (or
// updateTexture()). Setting a value the label already has changes nothing.
// The node colour and opacity tint the whole label, shadow included, as for
// any sprite.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/sprite.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Sprite {
public:
    // `font` "" is the default system font; `fontSize` in points.
    static RefPtr<Label> createWithSystemFont(const std::string& text, const std::string& font,
                                              float fontSize, const Size& dimensions = Size(),
                                              TextHAlignment hAlignment = TextHAlignment::LEFT,
                                              TextVAlignment vAlignment = TextVAlignment::TOP);
    // Empty text, default font, size 12.
    static RefPtr<Label> create() { return createWithSystemFont("", "", 12); }

    // The language the program's texts are in ("en", "zh", "ja", "ko"; ""
    // unknown, the default): the line breaking rules of labels laid out from
    // now on follow it, and the installed text rasteriser is told, so that
    // the default font shows that language's character forms. Set it before
    // the texts are made.
    static void setLanguage(const std::string& language);
    static const std::string& getLanguage();

    bool initWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }

    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return _font; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return _fontSize; }

    // The glyphs' colour and opacity. Default opaque white.
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }

    // Default shadow: colour (0, 0, 0, 128), offset (2, -2), no blur.
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2),
                      int blurRadius = 0);
    void disableShadow();
    bool isShadowEnabled() const { return _shadow; }
    const Color4B& getShadowColor() const { return _shadowColor; }
    Size getShadowOffset() const { return _shadowOffset; }
    int getShadowBlurRadius() const { return _shadowBlur; }

    // Fixed size in points; 0 leaves that side free (see the top of the file).
    void setDimensions(float width, float height);
    Size getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    void setHeight(float height) { setDimensions(_dimensions.width, height); }

    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    // Even lines: text that wraps at the fixed width is broken as if the width
    // were the narrowest that gives as many lines, so the lines come out as
    // even as the breaks allow (no last word or syllable left alone). The
    // content width stays the fixed width. Off by default.
    void setEvenLines(bool even);
    bool hasEvenLines() const { return _evenLines; }
    void setHorizontalAlignment(TextHAlignment alignment) { setAlignment(alignment, _vAlignment); }
    void setVerticalAlignment(TextVAlignment alignment) { setAlignment(_hAlignment, alignment); }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }

    // The text as laid out, one entry per line.
    const std::vector<std::string>& getLines() const { return _lines; }
    int getStringNumLines() const { return static_cast<int>(_lines.size()); }

    // Rasterises the texture now if it is stale (draw does this by itself).
    void updateTexture();

    void draw(DrawList& list, const Mat4& nodeToWorld) override;

private:
    void relayout();
    void rasterize();

    std::string _text;
    std::string _font;
    float _fontSize = 12;
    Color4B _textColor{255, 255, 255, 255};
    bool _shadow = false;
    Color4B _shadowColor{0, 0, 0, 128};
    Size _shadowOffset{2, -2};
    int _shadowBlur = 0;
    Size _dimensions;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    bool _evenLines = false;
    TextVAlignment _vAlignment = TextVAlignment::TOP;

    // Results of relayout().
    std::vector<std::string> _lines;
    std::vector<int> _lineWidths;
    int _lineHeight = 0;
    int _lineSkip = 0;
    bool _textureStale = true;
    RefPtr<Texture> _canvas;  // reused from one rasterisation to the next
};

}  // namespace engine
