/*
 * Sets aside the bytes of a stored value that could not be decoded, as a time-stamped copy in the
 * same store. The existing copies of the key are listed once, and that list serves the duplicate
 * check, the numbering and the pruning. Save's mutex stays locked from the listing to the last
 * removal.
 */
#include "records/kept_values.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/clock.h"
#include "engine/log.h"
#include "records/save.h"

void keepUndecodableValue(const char* key, const std::vector<std::uint8_t>& value, std::size_t storedSize) {
    if (value.empty()) {
        return;
    }
    std::lock_guard lock(Save::_mutex);
    const auto store = Save::getStoreInstance();
    const std::string prefix = std::string(key) + ".undecodable.";
    std::vector<std::string> kept = store->keysStartingWith(prefix);
    // Identical bytes are kept once, so repeated failures on the same value do not push older
    // copies out.
    for (const std::string& copy : kept) {
        if (store->getBinary(copy) == value) {
            engine::logf(
                "records: \"%s\" cannot be decoded; its bytes were kept before under \"%s\" in \"%s\"", key,
                copy.c_str(), store->filePath().c_str());
            return;
        }
    }
    // Copies made within one second are numbered after the last one of that
    // second, so that the names still sort by age.
    const std::string stamp = prefix + engine::utcStamp();
    int last = 0;
    for (const std::string& copy : kept) {
        if (copy == stamp) {
            // The bare stamp counts as number 1, so the second copy of a second gets "-002", and
            // the one after "-002" gets "-003".
            last = std::max(last, 1);
        } else if (copy.starts_with(stamp + "-")) {
            last = std::max(last, std::atoi(copy.c_str() + stamp.size() + 1));
        }
    }
    char number[16];
    std::snprintf(number, sizeof number, "-%03d", last + 1);
    const std::string name = last == 0 ? stamp : stamp + number;
    // A failed write returns before the pruning, so the older copies stay.
    if (!store->setBinary(name, value)) {
        engine::logf("records: \"%s\" cannot be decoded, and its %zu bytes could not be kept aside", key,
                     storedSize);
        return;
    }
    const std::string what =
        value.size() < storedSize
            ? "first " + std::to_string(value.size()) + " of its " + std::to_string(storedSize) + " bytes are"
            : std::to_string(storedSize) + " bytes are";
    engine::logf("records: \"%s\" cannot be decoded; its %s kept under \"%s\" in \"%s\"", key, what.c_str(),
                 name.c_str(), store->filePath().c_str());
    // The names sort by time: the oldest go first.
    kept.push_back(name);
    std::sort(kept.begin(), kept.end());
    // Adding to i instead of subtracting from the size avoids unsigned wrap-around while there are
    // fewer copies than the limit. With one copy too many, just kept[0] goes.
    for (std::size_t i = 0; i + kMaxKeptCopies < kept.size(); ++i) {
        store->remove(kept[i]);
    }
}
