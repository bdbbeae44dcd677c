#include "text_layout.h"

#include <cstdint>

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

// Scripts written without spaces between words (or, for Hangul, commonly
// wrapped anywhere): a line may break before and after each such character.
bool breaksAnywhere(std::uint32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) ||  // Hangul Jamo
           (c >= 0x2E80 && c <= 0x9FFF) ||  // CJK radicals, punctuation, kana, unified ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||  // Hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||  // CJK compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||  // CJK compatibility forms
           (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

// Punctuation that must not begin a line; it stays with the text before it.
bool closesText(std::uint32_t c) {
    switch (c) {
        case 0x3001:
        case 0x3002:
        case 0xFF0C:
        case 0xFF0E:
        case 0xFF01:
        case 0xFF1F:
        case 0xFF1A:
        case 0xFF1B:
        case 0xFF09:
        case 0x300D:
        case 0x300F:
        case 0x300B:
        case 0x3011:
        case 0x30FC:
        case 0x2026:
        case '.':
        case ',':
        case '!':
        case '?':
        case ':':
        case ';':
        case ')':
            return true;
        default:
            return false;
    }
}

bool isSpace(std::string_view unit) {
    return unit == " " || unit == "\t";
}

// Pieces that are never split further unless they alone exceed the width:
// a word of breakable-nowhere characters, one space, or one CJK character
// (with any closing punctuation glued to it).
std::vector<std::string_view> units(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    std::size_t i = 0;
    bool inWord = false;
    while (i < line.size()) {
        const std::size_t len =
            std::min(sequenceLength(static_cast<unsigned char>(line[i])), line.size() - i);
        const std::string_view ch = line.substr(i, len);
        const std::uint32_t code = decode(ch);
        if (closesText(code) && !out.empty() && !inWord) {
            // Glue to the previous unit (a CJK character) unless a space came between.
            std::string_view& last = out.back();
            if (!isSpace(last) && last.data() + last.size() == ch.data()) {
                last = std::string_view(last.data(), last.size() + len);
                i += len;
                start = i;
                continue;
            }
        }
        if (isSpace(ch) || breaksAnywhere(code)) {
            if (inWord) {
                out.push_back(line.substr(start, i - start));
                inWord = false;
            }
            out.push_back(ch);
            i += len;
            start = i;
            continue;
        }
        if (!inWord) {
            start = i;
            inWord = true;
        }
        i += len;
    }
    if (inWord) {
        out.push_back(line.substr(start));
    }
    return out;
}

void trimTrailingSpaces(std::string& line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
        line.pop_back();
    }
}

// Splits a unit wider than the whole line between its characters.
void breakLongUnit(std::string_view unit, int maxWidth, const Measure& measure,
                   std::vector<std::string>& lines, std::string& current) {
    std::size_t i = 0;
    while (i < unit.size()) {
        const std::size_t len =
            std::min(sequenceLength(static_cast<unsigned char>(unit[i])), unit.size() - i);
        const std::string candidate = current + std::string(unit.substr(i, len));
        if (!current.empty() && measure(candidate) > maxWidth) {
            lines.push_back(current);
            current.clear();
            continue;
        }
        current = candidate;
        i += len;
    }
}

void wrapParagraph(std::string_view paragraph, int maxWidth, const Measure& measure,
                   std::vector<std::string>& lines) {
    std::string current;
    for (std::string_view unit : units(paragraph)) {
        if (current.empty() && isSpace(unit) && !lines.empty()) {
            continue;  // no leading space on a wrapped line
        }
        std::string candidate = current + std::string(unit);
        std::string trimmed = candidate;
        trimTrailingSpaces(trimmed);
        if (measure(trimmed) <= maxWidth) {
            current = std::move(candidate);
            continue;
        }
        if (isSpace(unit)) {
            continue;  // a space at the wrap point is dropped
        }
        trimTrailingSpaces(current);
        if (!current.empty()) {
            lines.push_back(current);
            current.clear();
        }
        if (measure(unit) > maxWidth) {
            breakLongUnit(unit, maxWidth, measure, lines, current);
        } else {
            current = std::string(unit);
        }
    }
    trimTrailingSpaces(current);
    lines.push_back(current);
}

}  // namespace

std::vector<std::string> breakLines(std::string_view text, int maxWidth, const Measure& measure) {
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
            std::vector<std::string> wrapped;
            wrapParagraph(paragraph, maxWidth, measure, wrapped);
            lines.insert(lines.end(), wrapped.begin(), wrapped.end());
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
