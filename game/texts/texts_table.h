#pragma once

// The source of the text tables: one row per key with its text in each
// language, in the column order below.

#include <vector>

struct TextRow {
    const char* key;
    const char* english;   // language code 0
    const char* chinese;   // 1
    const char* japanese;  // 9
    const char* korean;    // 8
};

// The 34 keys, in a fixed order.
const std::vector<TextRow>& textRows();
