/*
 * Turns a string into a sprite image in two stages. The layout stage, relayout(), breaks and
 * measures the text and sets the content size at once; the pixel stage, rasterize(), waits until
 * updateTexture() runs, which draw() does first. A stale flag links them: setters that can affect
 * line breaks or size call relayout(), which raises the flag, while those that change just pixels
 * raise it directly. Both stages fetch the rasteriser from the current platform, and without one
 * the label shows nothing. The line breaking language is one value shared by all labels.
 */
#include "engine/label.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/log.h"
#include "engine/platform.h"
#include "text_layout.h"

namespace engine {
namespace {

// May return null, so callers must check. The exchange is reached when no rasteriser is installed
// and lets one call log, so a missing one is reported once per process, not once per label.
std::shared_ptr<TextRasterizer> rasterizer() {
    std::shared_ptr<TextRasterizer> text = currentPlatform().text;
    static std::atomic<bool> reported = false;
    if (!text && !reported.exchange(true)) {
        log("labels cannot show text: no text rasteriser is installed");
    }
    return text;
}

int roundToPixels(float points) {
    return static_cast<int>(std::lround(points));
}

// Separable box blur of an 8-bit coverage map, radius r, run twice (close to
// a Gaussian for the small radii shadows use).
void blur(std::vector<float>& map, int width, int height, int radius) {
    if (radius <= 0) {
        return;
    }
    // One scratch line serves both directions, hence the larger side. Results go here first
    // because the running sum still reads unblurred samples up to `radius` behind the current one.
    std::vector<float> line(static_cast<std::size_t>(std::max(width, height)));
    const float scale = 1.0f / float(2 * radius + 1);
    auto pass = [&](int count, int length, auto at) {
        for (int n = 0; n < count; ++n) {
            float sum = 0;
            for (int i = -radius; i <= radius; ++i) {
                sum += (i >= 0 && i < length) ? at(n, i) : 0.0f;
            }
            for (int i = 0; i < length; ++i) {
                line[std::size_t(i)] = sum * scale;
                const int out = i - radius, in = i + radius + 1;
                // Slides the window one step: the sample entering on the right is added and the
                // one leaving on the left subtracted, so the cost per pixel does not grow with the
                // radius.
                sum += (in < length ? at(n, in) : 0.0f) - (out >= 0 ? at(n, out) : 0.0f);
            }
            for (int i = 0; i < length; ++i) {
                at(n, i) = line[std::size_t(i)];
            }
        }
    };
    for (int iteration = 0; iteration < 2; ++iteration) {
        pass(height, width, [&](int y, int x) -> float& { return map[std::size_t(y) * width + x]; });
        pass(width, height, [&](int x, int y) -> float& { return map[std::size_t(y) * width + x]; });
    }
}

// The language of the texts, for every label (Label::setLanguage).
std::string& textLanguage() {
    static std::string language;
    return language;
}

}  // namespace

RefPtr<Label> Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                          const Size& dimensions, TextHAlignment hAlignment,
                                          TextVAlignment vAlignment) {
    RefPtr<Label> label(new Label());
    if (!label->initWithSystemFont(text, font, fontSize, dimensions, hAlignment, vAlignment)) {
        return nullptr;
    }
    return label;
}

bool Label::initWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                               const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Sprite::init()) {
        return false;
    }
    // The fields are set directly, not through the setters, so that the text is laid out once,
    // after all of them have their values.
    _text = text;
    _font = font;
    _fontSize = fontSize;
    // Zero on an axis means that the text decides that side, and negative input is treated the
    // same way.
    _dimensions = Size(std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height));
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    relayout();
    return true;
}

void Label::setString(const std::string& text) {
    if (text != _text) {
        _text = text;
        relayout();
    }
}

void Label::setSystemFontName(const std::string& font) {
    if (font != _font) {
        _font = font;
        relayout();
    }
}

void Label::setSystemFontSize(float size) {
    if (size != _fontSize) {
        _fontSize = size;
        relayout();
    }
}

void Label::setTextColor(const Color4B& color) {
    if (!(color == _textColor)) {
        _textColor = color;
        // Colour changes neither line breaks nor size, so the layout stays and just the pixels are
        // redone.
        _textureStale = true;
    }
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
    // Clamped before the comparison, so that repeating a call with a negative radius matches the
    // stored 0 and costs nothing.
    blurRadius = std::max(0, blurRadius);
    if (_shadow && color == _shadowColor && offset == _shadowOffset && blurRadius == _shadowBlur) {
        return;
    }
    _shadow = true;
    setDrawsInsideContent(false);  // the shadow may fall outside
    _shadowColor = color;
    _shadowOffset = offset;
    _shadowBlur = blurRadius;
    _textureStale = true;
}

void Label::disableShadow() {
    if (_shadow) {
        _shadow = false;
        setDrawsInsideContent(true);
        _textureStale = true;
    }
}

void Label::setDimensions(float width, float height) {
    const Size dimensions(std::max(0.0f, width), std::max(0.0f, height));
    if (!(dimensions == _dimensions)) {
        _dimensions = dimensions;
        relayout();
    }
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (hAlignment != _hAlignment || vAlignment != _vAlignment) {
        _hAlignment = hAlignment;
        _vAlignment = vAlignment;
        _textureStale = true;
    }
}

void Label::setEvenLines(bool even) {
    if (even != _evenLines) {
        _evenLines = even;
        relayout();
    }
}

// Does not lay out existing labels again: they keep their line breaks until their next relayout().
void Label::setLanguage(const std::string& language) {
    textLanguage() = language;
    if (std::shared_ptr<TextRasterizer> text = currentPlatform().text) {
        text->setLanguage(language);
    }
}

const std::string& Label::getLanguage() {
    return textLanguage();
}

// Rebuilds the lines, their widths and the content size from the text, font, dimensions and
// language. _lines and _lineWidths must stay parallel, since rasterize() indexes both with the
// same number. With empty text or no rasteriser both stay empty.
void Label::relayout() {
    _textureStale = true;
    _lines.clear();
    _lineWidths.clear();
    _lineHeight = _lineSkip = 0;
    std::shared_ptr<TextRasterizer> text = _text.empty() ? nullptr : rasterizer();
    int widest = 0;
    if (text) {
        const LineMetrics metrics = text->metrics(_font, _fontSize);
        _lineHeight = metrics.height;
        _lineSkip = metrics.lineSkip > 0 ? metrics.lineSkip : metrics.height;
        const auto measure = [&](std::string_view s) { return text->measure(_font, _fontSize, s); };
        const int width = roundToPixels(_dimensions.width);
        // A width that rounds to 0 means no wrapping: the text then breaks at its own newlines
        // alone.
        _lines = text::breakLines(_text, width, measure, getLanguage());
        if (_evenLines && width > 0 && _lines.size() > 1) {
            // Fewer lines never come from a narrower width, so the narrowest
            // width with as many lines is found by halving.
            int low = 0;
            int high = width;
            while (high - low > 1) {
                const int mid = low + (high - low) / 2;
                (text::breakLines(_text, mid, measure, getLanguage()).size() == _lines.size() ? high : low) =
                    mid;
            }
            _lines = text::breakLines(_text, high, measure, getLanguage());
        }
        for (const std::string& line : _lines) {
            _lineWidths.push_back(measure(line));
            widest = std::max(widest, _lineWidths.back());
        }
    }
    // The last line counts with its height, the others with the line skip: three lines with skip
    // 20 and height 18 give 2 * 20 + 18 = 58. The empty case is separate because size() - 1 would
    // wrap around.
    const int blockHeight = _lines.empty() ? 0 : int(_lines.size() - 1) * _lineSkip + _lineHeight;
    // Each axis is decided on its own: a fixed dimension wins over the measured text. Shadow room
    // is not part of this size.
    setContentSize(Size(_dimensions.width > 0 ? _dimensions.width : float(widest),
                        _dimensions.height > 0 ? _dimensions.height : float(blockHeight)));
}

void Label::updateTexture() {
    if (_textureStale) {
        rasterize();
        _textureStale = false;
    }
}

// Pixels are made here at the latest, so several changes between two frames cost one
// rasterisation.
void Label::draw(DrawList& list, const Mat4& nodeToWorld) {
    updateTexture();
    Sprite::draw(list, nodeToWorld);
}

void Label::rasterize() {
    const Size content = getContentSize();
    const int width = roundToPixels(content.width);
    const int height = roundToPixels(content.height);
    std::shared_ptr<TextRasterizer> text = _lines.empty() ? nullptr : rasterizer();
    if (!text || width <= 0 || height <= 0) {
        Sprite::setTexture(nullptr);
        Sprite::setTextureRect(Rect());
        // A label without an image still keeps the size its layout gave it.
        setContentSize(content);
        return;
    }

    // Shadow room around the content rectangle (image rows run downwards,
    // the shadow offset's y runs upwards).
    const int dx = _shadow ? roundToPixels(_shadowOffset.width) : 0;
    const int dy = _shadow ? -roundToPixels(_shadowOffset.height) : 0;
    const int spread = _shadow ? _shadowBlur * 2 : 0;  // two box passes of radius r reach 2r
    // Example: dx 3, dy 2 and blur 2 give spread 4, so left 4, right 7, top 4, bottom 6, and a 100
    // x 20 content needs a 111 x 30 canvas.
    const int left = std::max(0, -dx) + spread, right = std::max(0, dx) + spread;
    const int top = std::max(0, -dy) + spread, bottom = std::max(0, dy) + spread;
    const int canvasW = width + left + right, canvasH = height + top + bottom;

    // Glyph coverage of the whole text, placed by the alignment and clipped to the content.
    std::vector<float> coverage(std::size_t(canvasW) * canvasH, 0.0f);
    const int blockHeight = int(_lines.size() - 1) * _lineSkip + _lineHeight;
    int blockTop = 0;
    if (_vAlignment == TextVAlignment::CENTER) {
        // Negative when the text is taller than the content: height 50 and block 58 give -4, so
        // the clipping below trims both ends.
        blockTop = (height - blockHeight) / 2;
    } else if (_vAlignment == TextVAlignment::BOTTOM) {
        blockTop = height - blockHeight;
    }
    Image line;
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        // A skipped line leaves its row blank but does not move the others, since y comes from the
        // index.
        if (_lines[i].empty() || !text->renderLine(_font, _fontSize, _lines[i], line)) {
            continue;
        }
        int x = 0;
        if (_hAlignment == TextHAlignment::CENTER) {
            x = (width - _lineWidths[i]) / 2;
        } else if (_hAlignment == TextHAlignment::RIGHT) {
            x = width - _lineWidths[i];
        }
        const int y = blockTop + int(i) * _lineSkip;
        for (int row = 0; row < line.height; ++row) {
            const int cy = y + row;
            // Clips to the content, not the canvas, so text does not run into the shadow room.
            if (cy < 0 || cy >= height) {
                continue;
            }
            for (int col = 0; col < line.width; ++col) {
                const int cx = x + col;
                if (cx < 0 || cx >= width) {
                    continue;
                }
                // Just the alpha byte is read; the colour is applied later from _textColor.
                const float a = line.rgba[(std::size_t(row) * line.width + col) * 4 + 3] / 255.0f;
                float& c = coverage[std::size_t(cy + top) * canvasW + cx + left];
                // Images of neighbouring lines may overlap; the maximum keeps coverage within 1
                // where a sum could exceed it.
                c = std::max(c, a);
            }
        }
    }

    std::vector<float> shadow;
    if (_shadow) {
        shadow.assign(coverage.size(), 0.0f);
        for (int y = 0; y < canvasH; ++y) {
            for (int x = 0; x < canvasW; ++x) {
                // The shadow is the clipped coverage moved by (dx, dy), so cut-off text casts
                // none. It is blurred after the move, within the room reserved by `spread`.
                const int sx = x - dx, sy = y - dy;
                if (sx >= 0 && sx < canvasW && sy >= 0 && sy < canvasH) {
                    shadow[std::size_t(y) * canvasW + x] = coverage[std::size_t(sy) * canvasW + sx];
                }
            }
        }
        blur(shadow, canvasW, canvasH, _shadowBlur);
    }

    // Text over shadow, straight alpha.
    std::vector<std::uint8_t> rgba(std::size_t(canvasW) * canvasH * 4);
    const float textA = _textColor.a / 255.0f, shadowA = _shadowColor.a / 255.0f;
    for (std::size_t p = 0; p < coverage.size(); ++p) {
        const float at = coverage[p] * textA;
        // The shadow shows through what the text leaves uncovered. With at 0.5, full shadow
        // coverage and shadowA 0.5, as is 0.25 and a is 0.75; white text over a black shadow then
        // mixes to 127.5 / 0.75 = 170. The min() absorbs rounding in the blur's running sums.
        const float as = _shadow ? std::min(1.0f, shadow[p]) * shadowA * (1 - at) : 0.0f;
        const float a = at + as;
        std::uint8_t* out = &rgba[p * 4];
        // Leaves the pixel at its initial zeros and avoids dividing by zero in mix().
        if (a <= 0) {
            continue;
        }
        const auto mix = [&](std::uint8_t t, std::uint8_t s) {
            return static_cast<std::uint8_t>(std::lround((t * at + s * as) / a));
        };
        out[0] = mix(_textColor.r, _shadowColor.r);
        out[1] = mix(_textColor.g, _shadowColor.g);
        out[2] = mix(_textColor.b, _shadowColor.b);
        out[3] = static_cast<std::uint8_t>(std::lround(a * 255));
    }

    if (_canvas) {
        _canvas->updatePixels(canvasW, canvasH, std::move(rgba));
    } else {
        _canvas = Texture::create(canvasW, canvasH, std::move(rgba));
    }
    // The canvas is larger than the content by the shadow room; a frame whose
    // untrimmed size is the content puts the text where the layout says.
    const Vec2 offset(float(right - left) / 2, float(top - bottom) / 2);
    Sprite::setSpriteFrame(
        SpriteFrame::create(_canvas, Rect(0, 0, float(canvasW), float(canvasH)), false, offset, content));
}

}  // namespace engine
