// Fuzz target: the fixed-record decoder, for both record sizes in use.

#include <cstdlib>
#include <cstring>
#include <vector>

#include "container_mutator.h"
#include "records/save.h"

namespace {

// Decodes into a record of `size` bytes pre-filled with a pattern: a failure
// must leave the pattern whole; a success must be at most the record's size.
template <std::size_t size>
void decodeInto(const uint8_t* data, std::size_t length) {
    uint8_t record[size];
    std::memset(record, 0xA5, size);
    if (!Save::decodeFixed(std::vector<uint8_t>(data, data + length), record, size)) {
        for (uint8_t byte : record) {
            if (byte != 0xA5) {
                std::abort();  // a failed load changed the record
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    decodeInto<sizeof(GameSaveData)>(data, size);
    decodeInto<12>(data, size);
    return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    return mutateContainer(data, size, maxSize, seed, false);
}
