#pragma once

// Line breaking for labels: splits UTF-8 text into lines at "\n" and, with a
// width limit, wraps between words (Latin-like scripts) or between characters
// (Chinese, Japanese, Korean). Measuring is left to a callback so that the
// same code serves every rasteriser.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::text {

// Advance of a string set on one line, in pixels.
using Measure = std::function<int(std::string_view)>;

// The lines of `text`. maxWidth <= 0: only explicit line breaks.
std::vector<std::string> breakLines(std::string_view text, int maxWidth, const Measure& measure);

}  // namespace engine::text
