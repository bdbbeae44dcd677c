// Fuzz target: the level-list decoder.

#include <cstdlib>
#include <cstring>
#include <vector>

#include "container_mutator.h"
#include "records/save.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::vector<LevelSaveData> before = {{1, {}, 3, 4.5f}, {0, {}, 7, 8.5f}};
    std::vector<LevelSaveData> list = before;
    if (Save::decodeList(std::vector<uint8_t>(data, data + size), list)) {
        // The count is the trailer's and at least 1; re-encoding gives back the same records.
        std::vector<uint8_t> again;
        std::vector<LevelSaveData> back;
        if (list.empty() || !Save::encodeList(list, again) || !Save::decodeList(again, back) ||
            back.size() != list.size() ||
            std::memcmp(back.data(), list.data(), list.size() * sizeof(LevelSaveData)) != 0) {
            std::abort();
        }
    } else if (list.size() != before.size() ||
               std::memcmp(list.data(), before.data(), before.size() * sizeof(LevelSaveData)) != 0) {
        std::abort();  // a failed load changed the list
    }
    return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    return mutateContainer(data, size, maxSize, seed, true);
}
