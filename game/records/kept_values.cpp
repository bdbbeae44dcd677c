#include "records/kept_values.h"

#include <algorithm>
#include <string>

#include "engine/clock.h"
#include "engine/log.h"
#include "records/save.h"

void keepUndecodableValue(const char* key, const std::vector<std::uint8_t>& value) {
    if (value.empty()) {
        return;
    }
    std::lock_guard lock(Save::_mutex);
    const auto store = Save::getStoreInstance();
    const std::string prefix = std::string(key) + ".undecodable.";
    const std::vector<std::string> kept = store->keysStartingWith(prefix);
    for (const std::string& copy : kept) {
        if (store->getBinary(copy) == value) {
            engine::logf(
                "records: \"%s\" cannot be decoded; its bytes were kept before under \"%s\" in \"%s\"", key,
                copy.c_str(), store->filePath().c_str());
            return;
        }
    }
    // Two copies made within one second get distinct names.
    const std::string stamp = prefix + engine::utcStamp();
    std::string name = stamp;
    for (int n = 2; std::find(kept.begin(), kept.end(), name) != kept.end(); ++n) {
        name = stamp + "-" + std::to_string(n);
    }
    if (store->setBinary(name, value)) {
        engine::logf("records: \"%s\" cannot be decoded; its %zu bytes are kept under \"%s\" in \"%s\"", key,
                     value.size(), name.c_str(), store->filePath().c_str());
    } else {
        engine::logf("records: \"%s\" cannot be decoded, and its %zu bytes could not be kept aside", key,
                     value.size());
    }
}
