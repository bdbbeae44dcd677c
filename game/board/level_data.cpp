#include "board/level_data.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#ifdef __FAST_MATH__
#error "the level catalogue needs IEEE single-precision arithmetic: build it without -ffast-math"
#endif

namespace {

// Hands back v as a stored float. A product passed through here cannot be
// fused with the add that follows it into one multiply-add, whatever the
// compiler's contraction setting or target: a fused operation rounds once
// instead of twice, moves par times by an ulp and with them the order of the
// catalogue (and at exactly 10 % density turns the zero density term into the
// power of a tiny negative number, NaN).
float rounded(float v) {
    volatile float stored = v;
    return stored;
}

}  // namespace

// Built before any other game code runs; nothing else touches it.
const std::vector<sLevelData> LevelData::_levelList = LevelData::createLevelList();

const sLevelData& LevelData::getLevel(int index) {
    const int last = static_cast<int>(_levelList.size()) - 1;
    return _levelList[static_cast<size_t>(std::clamp(index, 0, last))];
}

float LevelData::calcSecond(int cols, int rows, int mines) {
    const int area = cols * rows;
    if (area <= 0) {
        return 0.0f;
    }
    const float m = static_cast<float>(mines);
    const float a = std::pow(m * 0.9f, 1.5f);
    const float r = m / static_cast<float>(area);
    const float excess = rounded(r * 100.0f) - 10.0f;
    const float b = std::pow(excess * 9.0f, 1.5f);
    const float p = rounded(static_cast<float>(area - mines) * 0.18f);
    const float q = rounded(b * 0.179f) + rounded(a * 0.179f);
    return p + rounded(q * 0.7f);
}

int LevelData::addLevel(std::vector<sLevelData>& list, int cols, int rows) {
    const float area = static_cast<float>(cols * rows);
    const float lowShare = area * 0.1f;
    const float highShare = area * 0.25f;
    const int lo = static_cast<int>(std::ceil(lowShare));
    const int hi = static_cast<int>(std::ceil(highShare));
    for (int mines = lo; mines <= hi; ++mines) {
        list.push_back({cols, rows, mines, calcSecond(cols, rows, mines)});
    }
    return hi - lo + 1;
}

std::vector<sLevelData> LevelData::createLevelList() {
    std::vector<sLevelData> list;
    list.reserve(999);
    for (int n = 8; n <= 26; ++n) {
        addLevel(list, n, n);
    }
    addLevel(list, 16, 30);
    // No two levels share a par time, so the order does not depend on the
    // sorting method.
    std::sort(list.begin(), list.end(),
              [](const sLevelData& a, const sLevelData& b) { return a.seconds < b.seconds; });
    return list;
}

int LevelData::calcStar(float seconds, const sLevelData& level) {
    const float par = level.seconds;
    if (!(par > 0.0f)) {
        return 0;
    }
    const float ratio = seconds / par;
    // A damaged record may hold any float; keep the conversion to int defined.
    if (std::isnan(ratio)) {
        return 0;
    }
    return 4 - static_cast<int>(std::clamp(std::ceil(ratio), -1.0e9f, 1.0e9f));
}
