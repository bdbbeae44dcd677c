#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "backends/font_lookup.h"
#include "engine/platform.h"

struct _TTF_Font;

namespace engine {

// System-font text through SDL_ttf. The desktop and the headless platform
// both use this class with the same default face, so labels measure the same
// in both. Font sizes are rounded to whole pixels (at least 1) in every call.
//
// Fonts: "" is the default face given at creation (or chosen for the
// language by setLanguage); a name containing '/' is a
// font file; anything else is a fontconfig family. A name that cannot be
// opened falls back to the default face with one log line per name.
// Opened fonts are kept per face and size for the rasteriser's life.
//
// Threads: the interface asks for main-thread use only; a mutex makes stray
// calls from other threads safe as well (SDL_ttf fonts are not thread-safe).
class SdlTextRasterizer final : public TextRasterizer {
public:
    // Null, after one clear log line, when SDL_ttf cannot start or no face
    // covering Latin, Chinese, Japanese and Korean is installed.
    static std::shared_ptr<SdlTextRasterizer> create();

    explicit SdlTextRasterizer(FontFace defaultFace);
    ~SdlTextRasterizer() override;
    SdlTextRasterizer(const SdlTextRasterizer&) = delete;
    SdlTextRasterizer& operator=(const SdlTextRasterizer&) = delete;

    const FontFace& defaultFace() const { return _defaultFace; }

    LineMetrics metrics(std::string_view font, float size) override;
    int measure(std::string_view font, float size, std::string_view utf8) override;
    bool renderLine(std::string_view font, float size, std::string_view utf8, Image& out) override;
    // The default face becomes the one for `language` (findDefaultFontFace).
    // Fontconfig is asked only when the language needs another face than the
    // one in use: one with Han forms of its own (zh, ja, ko) needs its own,
    // any other the face given at creation.
    void setLanguage(std::string_view language) override;

private:
    _TTF_Font* open(std::string_view font, float size);
    _TTF_Font* openFace(const FontFace& face, int pixels);
    LineMetrics metricsOf(_TTF_Font* ttf) const;

    std::mutex _mutex;
    FontFace _defaultFace;
    // The language whose Han forms the default face was chosen for; "" for
    // the face given at creation.
    std::string _faceLanguage;
    std::map<std::string, FontFace, std::less<>> _resolved;  // font name -> face
    std::set<std::string, std::less<>> _reportedMissing;
    std::map<std::string, _TTF_Font*> _open;  // "file#index#pixels" -> font
};

}  // namespace engine
