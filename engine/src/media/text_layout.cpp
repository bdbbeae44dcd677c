#include "text_layout.h"

#include <linebreak.h>

#include <cstdint>
#include <mutex>

namespace engine::text {
namespace {

// Length in bytes of the UTF-8 sequence starting with `lead` (1 for stray bytes).
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) {
        return 4;
    }
    if (lead >= 0xE0) {
        return lead < 0xF0 ? 3 : 1;
    }
    return lead >= 0xC0 ? 2 : 1;
}

std::size_t lengthAt(std::string_view s, std::size_t i) {
    return std::min(sequenceLength(static_cast<unsigned char>(s[i])), s.size() - i);
}

std::uint32_t decode(std::string_view s) {
    const auto b = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i]));
    };
    switch (s.size()) {
        case 2:
            return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        case 3:
            return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        case 4:
            return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
        default:
            return b(0);
    }
}

bool isHangul(std::uint32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) ||  // Jamo
           (c >= 0x3130 && c <= 0x318F) ||  // compatibility Jamo
           (c >= 0xA960 && c <= 0xA97F) ||  // Jamo extended A
           (c >= 0xAC00 && c <= 0xD7FF);    // syllables, Jamo extended B
}

// A letter of line breaking class AL that, like every Hangul character, takes
// three bytes in UTF-8 (U+0800, SAMARITAN LETTER ALAF).
constexpr char kAlphabeticStandIn[] = "\xE0\xA0\x80";

// UAX #14 lets a line break between any two Hangul syllables. Korean set with
// spaces between words is tailored, as the standard suggests, by breaking
// Hangul like alphabetic letters: the text is classified with each Hangul
// character replaced by a letter of class AL of the same length.
std::string withHangulAsLetters(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size();) {
        const std::size_t len = lengthAt(out, i);
        if (len == 3 && isHangul(decode(std::string_view(out).substr(i, len)))) {
            out.replace(i, len, kAlphabeticStandIn, 3);
        }
        i += len;
    }
    return out;
}

// Per byte: LINEBREAK_ALLOWBREAK at the last byte of a character after which
// a line may break, LINEBREAK_MUSTBREAK at the end of the text.
std::vector<char> breakOpportunities(std::string_view paragraph, std::string_view language) {
    static std::once_flag tablesReady;
    std::call_once(tablesReady, init_linebreak);
    const std::string classified = withHangulAsLetters(paragraph);
    const std::string lang(language);
    std::vector<char> breaks(classified.size());
    set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(classified.data()), classified.size(),
                        lang.empty() ? nullptr : lang.c_str(), breaks.data());
    return breaks;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimTrailingSpaces(std::string_view line) {
    while (!line.empty() && isSpace(line.back())) {
        line.remove_suffix(1);
    }
    return line;
}

// Splits a piece wider than the whole line between its characters; the last
// part stays in `current` for what follows.
void breakLongPiece(std::string_view piece, int maxWidth, const Measure& measure,
                    std::vector<std::string>& lines, std::string& current) {
    for (std::size_t i = 0; i < piece.size();) {
        const std::size_t len = lengthAt(piece, i);
        std::string candidate = current + std::string(piece.substr(i, len));
        if (!current.empty() && measure(trimTrailingSpaces(candidate)) > maxWidth) {
            lines.emplace_back(trimTrailingSpaces(current));
            current.clear();
            continue;
        }
        current = std::move(candidate);
        i += len;
    }
}

void wrapParagraph(std::string_view paragraph, int maxWidth, const Measure& measure,
                   std::string_view language, std::vector<std::string>& lines) {
    const std::vector<char> breaks = breakOpportunities(paragraph, language);
    std::string current;
    std::size_t pieceStart = 0;
    for (std::size_t i = 0; i < paragraph.size(); ++i) {
        if (breaks[i] != LINEBREAK_ALLOWBREAK && breaks[i] != LINEBREAK_MUSTBREAK) {
            continue;
        }
        // A piece ends with the spaces after it: they vanish at a wrap.
        const std::string_view piece = paragraph.substr(pieceStart, i + 1 - pieceStart);
        pieceStart = i + 1;
        const std::string candidate = current + std::string(piece);
        if (measure(trimTrailingSpaces(candidate)) <= maxWidth) {
            current = candidate;
            continue;
        }
        if (!trimTrailingSpaces(current).empty()) {
            lines.emplace_back(trimTrailingSpaces(current));
        }
        current.clear();
        if (measure(trimTrailingSpaces(piece)) > maxWidth) {
            breakLongPiece(piece, maxWidth, measure, lines, current);
        } else {
            current = std::string(piece);
        }
    }
    lines.emplace_back(trimTrailingSpaces(current));
}

}  // namespace

std::vector<std::string> breakLines(std::string_view text, int maxWidth, const Measure& measure,
                                    std::string_view language) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        std::string_view paragraph =
            text.substr(start, end == std::string_view::npos ? text.size() - start : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') {
            paragraph.remove_suffix(1);
        }
        if (maxWidth > 0) {
            wrapParagraph(paragraph, maxWidth, measure, language, lines);
        } else {
            lines.emplace_back(paragraph);
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

}  // namespace engine::text
