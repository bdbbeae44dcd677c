// The browser has no fontconfig: the page carries the one four-script face
// (cut down to the glyphs of the game's texts), and every family resolves to
// it.

#include <sys/stat.h>

#include "backends/font_lookup.h"
#include "backends/web_platform.h"

namespace engine {

std::optional<FontFace> findFontFace(std::string_view /*family*/, std::string_view /*mustCover*/) {
    struct stat info {};
    if (stat(kWebFontFile, &info) != 0) {
        return std::nullopt;
    }
    return FontFace{kWebFontFile, 0};
}

std::optional<FontFace> findDefaultFontFace() {
    return findFontFace("", kFourScriptSample);
}

std::optional<FontFace> findDefaultFontFace(std::string_view /*language*/) {
    return findDefaultFontFace();
}

}  // namespace engine
