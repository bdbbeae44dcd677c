/*
 * Asks fontconfig for an installed scalable font that covers a given text, and returns its file
 * and face index, or nothing. The public functions open a FontconfigSession and call lookUp inside
 * it, which builds a pattern, takes the nearest match and then checks its coverage. The search by
 * language falls back to the general default, which tries one named family and then no family at
 * all.
 */
#include "backends/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>

namespace engine {
namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct CharSetDeleter {
    void operator()(FcCharSet* c) const { FcCharSetDestroy(c); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
using CharSetPtr = std::unique_ptr<FcCharSet, CharSetDeleter>;

// Decodes one character at a time and stops at the first malformed sequence, so the set then holds
// just the characters before it. Empty text gives an empty set, which every font covers.
CharSetPtr charSetOf(std::string_view utf8) {
    CharSetPtr set(FcCharSetCreate());
    const auto* p = reinterpret_cast<const FcChar8*>(utf8.data());
    int left = static_cast<int>(utf8.size());
    while (left > 0) {
        FcChar32 c = 0;
        const int used = FcUtf8ToUcs4(p, &c, left);
        if (used <= 0) {
            break;
        }
        FcCharSetAddChar(set.get(), c);
        p += used;
        left -= used;
    }
    return set;
}

// Fontconfig for the length of one lookup: started, asked, and shut down
// again, so that its configuration does not stay allocated for the life of
// the program (the answer is all we keep).
class FontconfigSession {
public:
    FontconfigSession() : _ok(FcInit() == FcTrue) {}
    ~FontconfigSession() {
        if (_ok) {
            FcFini();
        }
    }
    // A copy would call FcFini a second time for one FcInit.
    FontconfigSession(const FontconfigSession&) = delete;
    FontconfigSession& operator=(const FontconfigSession&) = delete;
    bool ok() const { return _ok; }

private:
    bool _ok;
};

// Needs a live session. Family and language only steer the match: fontconfig answers with its
// nearest font, perhaps of another family, so coverage is the one wish checked afterwards.
std::optional<FontFace> lookUp(std::string_view family, std::string_view mustCover,
                               std::string_view language) {
    PatternPtr pattern(FcPatternCreate());
    if (!family.empty()) {
        const std::string name(family);
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    }
    if (!language.empty()) {
        const std::string lang(language);
        FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(lang.c_str()));
    }
    CharSetPtr wanted = charSetOf(mustCover);
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // Both substitutions must come before FcFontMatch, which expects a pattern completed by the
    // configuration's rules and the defaults.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match || result != FcResultMatch) {
        return std::nullopt;
    }
    FcCharSet* has = nullptr;
    // Counts the wanted characters the font lacks. With four wanted and three present the count is
    // 1, and the font is refused.
    if (FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &has) != FcResultMatch ||
        FcCharSetSubtractCount(wanted.get(), has) != 0) {
        return std::nullopt;
    }
    // The string belongs to `match`, like the character set above, and goes when `match` does.
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || file == nullptr) {
        return std::nullopt;
    }
    FontFace face;
    face.file = reinterpret_cast<const char*>(file);
    int index = 0;
    // One file can be a collection of several faces; the index tells which one matched.
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) == FcResultMatch) {
        face.index = index;
    }
    return face;
}

}  // namespace

std::optional<FontFace> findFontFace(std::string_view family, std::string_view mustCover) {
    FontconfigSession session;
    if (!session.ok()) {
        return std::nullopt;
    }
    return lookUp(family, mustCover, "");
}

std::optional<FontFace> findDefaultFontFace(std::string_view language) {
    // Fontconfig's names for the languages whose Han forms differ.
    const std::string_view fcLanguage = language == "zh"   ? "zh-cn"
                                        : language == "ja" ? "ja"
                                        : language == "ko" ? "ko"
                                                           : "";
    if (!fcLanguage.empty()) {
        // Closed at the end of this block, before the fallback opens sessions of its own.
        FontconfigSession session;
        if (session.ok()) {
            if (auto face = lookUp("", kFourScriptSample, fcLanguage)) {
                return face;
            }
        }
    }
    return findDefaultFontFace();
}

std::optional<FontFace> findDefaultFontFace() {
    if (auto face = findFontFace("WenQuanYi Micro Hei", kFourScriptSample)) {
        return face;
    }
    return findFontFace("", kFourScriptSample);
}

}  // namespace engine
