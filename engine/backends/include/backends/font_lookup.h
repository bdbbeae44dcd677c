#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A font face on disk: the file and the face index inside it (collections
// such as .ttc files hold several faces).
struct FontFace {
    std::string file;
    int index = 0;
};

// Asks fontconfig for a face of `family` that has a glyph for every code
// point of `mustCover` (UTF-8). An empty family means any family. Answers
// nothing when no installed face qualifies: fontconfig always proposes its
// best match, so the coverage is checked, not assumed.
std::optional<FontFace> findFontFace(std::string_view family, std::string_view mustCover);

// The default text face: WenQuanYi Micro Hei if installed, else any face
// that covers Latin, Chinese, Japanese and Korean.
std::optional<FontFace> findDefaultFontFace();
// The default face for texts in `language` ("zh", "ja", "ko"): the face
// fontconfig prefers for that language among those covering the four
// scripts, so that shared Han characters take that language's forms; for
// any other language, or when none qualifies, findDefaultFontFace().
std::optional<FontFace> findDefaultFontFace(std::string_view language);

// Sample letters of the four scripts the game shows; a face lacking any of
// them is not good enough as the default.
inline constexpr std::string_view kFourScriptSample = "Ag\xE4\xB8\xAD\xE3\x81\x82\xE3\x82\xA2\xED\x95\x9C";

}  // namespace engine
