/*
 * Measures and draws single lines of text with SDL_ttf, in fonts found by name, by path or by
 * default. The public calls take the mutex and then go through open, which picks a face, and
 * openFace, which keeps one open font per file, face index and pixel size. Both helpers change
 * shared maps without locking, so they must be called with the mutex held. Open fonts stay cached
 * until the rasterizer is destroyed.
 */
#include "backends/sdl_text_rasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace engine {
namespace {

// Rounds to whole pixels and never below one: 15.5 becomes 16, 0.3 becomes 1.
int pixelSize(float size) {
    return std::max(1, static_cast<int>(std::lround(size)));
}

}  // namespace

std::shared_ptr<SdlTextRasterizer> SdlTextRasterizer::create() {
    auto face = findDefaultFontFace();
    if (!face) {
        log("no font covering Latin, Chinese, Japanese and Korean was found through fontconfig; "
            "install the package fonts-wqy-microhei (scripts/deps.sh does)");
        return nullptr;
    }
    if (TTF_Init() != 0) {
        logf("SDL_ttf could not start: %s", TTF_GetError());
        return nullptr;
    }
    auto rasterizer = std::make_shared<SdlTextRasterizer>(*face);
    // SDL_ttf counts its starts. The count is 1 after the call above, 2 after the constructor and
    // 1 again here; the destructor takes it to 0. Quitting before the constructor ran would shut
    // the library down in between.
    TTF_Quit();  // the rasteriser holds its own reference from here on
    return rasterizer;
}

SdlTextRasterizer::SdlTextRasterizer(FontFace defaultFace) : _defaultFace(std::move(defaultFace)) {
    TTF_Init();
}

SdlTextRasterizer::~SdlTextRasterizer() {
    // Fonts must be closed while SDL_ttf is still running, hence before TTF_Quit.
    for (auto& [key, font] : _open) {
        TTF_CloseFont(font);
    }
    TTF_Quit();
}

// The key joins all three parts, as in "/fonts/a.ttc#1#16", since one file can hold several faces.
// A failed open is not stored, so the next request tries again.
_TTF_Font* SdlTextRasterizer::openFace(const FontFace& face, int pixels) {
    const std::string key = face.file + '#' + std::to_string(face.index) + '#' + std::to_string(pixels);
    auto it = _open.find(key);
    if (it != _open.end()) {
        return it->second;
    }
    TTF_Font* font = TTF_OpenFontIndex(face.file.c_str(), pixels, face.index);
    if (font != nullptr) {
        // Kerning and light hinting give the same widths on every run; the
        // metrics must not depend on where the text is drawn.
        TTF_SetFontKerning(font, 1);
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        _open.emplace(key, font);
    }
    return font;
}

// A name with a slash is taken as a file path, any other is looked up. The outcome is remembered
// even when nothing was found, as a face with an empty file, so each name is searched for once.
// The result is null only if the default face cannot be opened either.
_TTF_Font* SdlTextRasterizer::open(std::string_view font, float size) {
    const int pixels = pixelSize(size);
    if (font.empty()) {
        return openFace(_defaultFace, pixels);
    }
    auto known = _resolved.find(font);
    if (known == _resolved.end()) {
        FontFace face;
        if (font.find('/') != std::string_view::npos) {
            face.file = std::string(font);
        } else if (auto found = findFontFace(font, "A")) {
            face = *found;
        }
        known = _resolved.emplace(std::string(font), face).first;
    }
    TTF_Font* ttf = known->second.file.empty() ? nullptr : openFace(known->second, pixels);
    if (ttf == nullptr) {
        // emplace reports whether the name was new, so a missing font is logged once and not on
        // every draw.
        if (_reportedMissing.emplace(font).second) {
            logf("font \"%.*s\" cannot be opened; using the default font %s", static_cast<int>(font.size()),
                 font.data(), _defaultFace.file.c_str());
        }
        return openFace(_defaultFace, pixels);
    }
    return ttf;
}

void SdlTextRasterizer::setLanguage(std::string_view language) {
    // Chinese, Japanese and Korean draw some shared characters differently, so each asks for its
    // own face; every other language shares the empty setting.
    const bool ownHanForms = language == "zh" || language == "ja" || language == "ko";
    const std::string wanted(ownHanForms ? language : "");
    {
        std::lock_guard lock(_mutex);
        if (wanted == _faceLanguage) {
            return;
        }
    }
    // The search runs without the mutex, so drawing and measuring need not wait for it. If it
    // finds nothing, the face and language stay as they were and a later call searches again.
    std::optional<FontFace> face = findDefaultFontFace(wanted);
    if (!face) {
        return;
    }
    std::lock_guard lock(_mutex);
    _defaultFace = std::move(*face);
    _faceLanguage = wanted;
}

LineMetrics SdlTextRasterizer::metricsOf(_TTF_Font* ttf) const {
    LineMetrics m;
    m.ascent = TTF_FontAscent(ttf);
    // SDL_ttf gives the descent as a negative number below the baseline: ascent 20 and descent -5
    // make a height of 25.
    m.descent = std::max(0, -TTF_FontDescent(ttf));
    m.height = m.ascent + m.descent;
    m.lineSkip = TTF_FontLineSkip(ttf);
    return m;
}

LineMetrics SdlTextRasterizer::metrics(std::string_view font, float size) {
    std::lock_guard lock(_mutex);
    TTF_Font* ttf = open(font, size);
    return ttf != nullptr ? metricsOf(ttf) : LineMetrics{};
}

int SdlTextRasterizer::measure(std::string_view font, float size, std::string_view utf8) {
    if (utf8.empty()) {
        return 0;
    }
    std::lock_guard lock(_mutex);
    TTF_Font* ttf = open(font, size);
    int w = 0;
    int h = 0;
    // SDL_ttf needs a terminating zero, which a string_view does not promise.
    const std::string text(utf8);
    if (ttf == nullptr || TTF_SizeUTF8(ttf, text.c_str(), &w, &h) != 0) {
        return 0;
    }
    return w;
}

bool SdlTextRasterizer::renderLine(std::string_view font, float size, std::string_view utf8, Image& out) {
    std::lock_guard lock(_mutex);
    TTF_Font* ttf = open(font, size);
    if (ttf == nullptr) {
        log("no font is available to draw text");
        return false;
    }
    const LineMetrics m = metricsOf(ttf);
    const std::string text(utf8);
    int width = 0;
    int h = 0;
    if (!text.empty() && TTF_SizeUTF8(ttf, text.c_str(), &width, &h) != 0) {
        logf("text cannot be measured: %s", TTF_GetError());
        return false;
    }
    out.width = width;
    out.height = m.height;
    out.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(m.height) * 4, 0);
    // Clear pixels are white too, so linear filtering at glyph edges mixes in no dark fringe.
    for (size_t i = 0; i < out.rgba.size(); i += 4) {
        out.rgba[i] = out.rgba[i + 1] = out.rgba[i + 2] = 255;
    }
    // SDL_ttf refuses to render text of no width, so an empty line succeeds here with an image of
    // width 0 and full line height.
    if (text.empty()) {
        return true;
    }
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(ttf, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (rendered == nullptr) {
        logf("text cannot be drawn: %s", TTF_GetError());
        return false;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (argb == nullptr) {
        logf("text cannot be drawn: %s", SDL_GetError());
        return false;
    }
    // The surface's top row is the font's ascent line, as is ours; only the
    // coverage (alpha) is taken over.
    SDL_LockSurface(argb);
    // The surface may differ in size from the measured line, so copying stops at the smaller of
    // the two.
    const int rows = std::min(argb->h, m.height);
    const int cols = std::min(argb->w, width);
    for (int y = 0; y < rows; ++y) {
        const auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                          static_cast<ptrdiff_t>(y) * argb->pitch);
        std::uint8_t* dst = out.rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(width)) * 4;
        for (int x = 0; x < cols; ++x) {
            // ARGB8888 keeps alpha in the top byte of the 32-bit value on any byte order:
            // 0x80FFFFFF gives 128.
            dst[x * 4 + 3] = static_cast<std::uint8_t>(src[x] >> 24);
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return true;
}

}  // namespace engine
