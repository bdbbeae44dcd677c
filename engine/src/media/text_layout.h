#pragma once

// Line breaking for labels: splits UTF-8 text into lines at "\n" and, with a
// width limit, wraps greedily at the break opportunities of the Unicode line
// breaking rules (UAX #14, from libunibreak): between words at spaces, between
// the characters of Chinese and Japanese text, never before closing or after
// opening punctuation. Korean keeps its words whole (Hangul breaks like
// letters, at spaces), as Korean typesetting does. Measuring is left to a
// callback so that the same code serves every rasteriser.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::text {

// Advance of a string set on one line, in pixels.
using Measure = std::function<int(std::string_view)>;

// The lines of `text`. maxWidth <= 0: only explicit line breaks. `language`
// ("en", "zh", "ja", "ko"; "" unknown) selects the rules' tailorings for it.
// A piece between two break opportunities that is wider than maxWidth alone
// is broken between characters.
std::vector<std::string> breakLines(std::string_view text, int maxWidth, const Measure& measure,
                                    std::string_view language = "");

}  // namespace engine::text
