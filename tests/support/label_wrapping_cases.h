#pragma once

// The label wrapping table: texts, widths and the lines a label breaks them
// into, measured by a rasteriser of fixed metrics. The engine's label tests
// run it on the desktop, and the browser checks run it in the page's build
// (tests/web/label_wrapping/), so both break lines alike.

#include <string>
#include <string_view>
#include <vector>

#include "engine/platform.h"

namespace label_wrapping {

using Lines = std::vector<std::string>;

// Fixed metrics: an ASCII character is half the font size wide, any other
// character the full size; each non-space character is a solid block.
class BlockRasterizer : public engine::TextRasterizer {
public:
    engine::LineMetrics metrics(std::string_view, float size) override {
        const int s = int(size);
        return {.ascent = s * 8 / 10, .descent = s - s * 8 / 10, .height = s, .lineSkip = s + 2};
    }
    int measure(std::string_view, float size, std::string_view utf8) override {
        int width = 0;
        for (const Glyph& g : glyphs(size, utf8)) {
            width += g.width;
        }
        return width;
    }
    bool renderLine(std::string_view font, float size, std::string_view utf8, engine::Image& out) override {
        ++rendered;
        out.width = measure(font, size, utf8);
        out.height = int(size);
        out.rgba.assign(std::size_t(out.width) * out.height * 4, 255);
        int x = 0;
        for (const Glyph& g : glyphs(size, utf8)) {
            for (int y = 0; y < out.height; ++y) {
                for (int i = 0; i < g.width; ++i) {
                    out.rgba[(std::size_t(y) * out.width + x + i) * 4 + 3] = g.space ? 0 : 255;
                }
            }
            x += g.width;
        }
        return true;
    }
    int rendered = 0;

private:
    struct Glyph {
        int width;
        bool space;
    };
    static std::vector<Glyph> glyphs(float size, std::string_view utf8) {
        std::vector<Glyph> out;
        for (std::size_t i = 0; i < utf8.size();) {
            const unsigned char c = utf8[i];
            const std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            out.push_back({c < 0x80 ? int(size) / 2 : int(size), c == ' '});
            i += len;
        }
        return out;
    }
};

// Size 10: Latin characters are 5 wide, CJK characters 10.
struct WrapCase {
    const char* text;
    float width;
    Lines lines;
};

inline const WrapCase kLatinWrapping[] = {
    {"the quick brown fox", 0, {"the quick brown fox"}},
    {"the quick brown fox", 50, {"the quick", "brown fox"}},
    {"the quick brown fox", 45, {"the quick", "brown fox"}},
    {"the quick brown fox", 44, {"the", "quick", "brown", "fox"}},
    {"the   quick", 30, {"the", "quick"}},
    {"unbreakable", 20, {"unbr", "eaka", "ble"}},
    {"ab\n\ncd", 0, {"ab", "", "cd"}},
    {"ab cd\r\nef", 100, {"ab cd", "ef"}},
    {"  indented", 100, {"  indented"}},
};

inline const WrapCase kCjkWrapping[] = {
    {"你好世界再见", 30, {"你好世", "界再见"}},
    // Closing punctuation never starts a line: it goes down with the character before it.
    {"你好世界，再见", 40, {"你好世", "界，再见"}},
    {"こんにちは", 20, {"こん", "にち", "は"}},
    // Korean keeps its words whole and breaks at spaces; a word wider than
    // the line still breaks between characters.
    {"다시 시작할까요?", 60, {"다시", "시작할까요?"}},
    {"안녕하세요", 30, {"안녕하", "세요"}},
    // Opening punctuation never ends a line: it goes down with what it opens.
    {"你好（世界）", 30, {"你好", "（世", "界）"}},
    {"Play 游戏 now", 30, {"Play", "游戏", "now"}},
    // A number inside CJK text stays whole.
    {"全部で999レベル", 40, {"全部で", "999レベ", "ル"}},
};

}  // namespace label_wrapping
