/*
 * Lets the fuzzer change the plain records inside a compressed container. mutateContainer has open
 * decode a copy of the input, mutates the plain bytes, may alter the count, and has close encode
 * the result back into the buffer. The buffer is written last, so when a step fails the untouched
 * input can still be mutated raw.
 */
#include "container_mutator.h"

#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

#include "records/save.h"

extern "C" std::size_t LLVMFuzzerMutate(uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

constexpr std::size_t kTrailer = 4;
constexpr std::size_t kMaxPlain = 64 * 1024;

bool open(const uint8_t* data, std::size_t size, bool hasTrailer, std::vector<uint8_t>& plain,
          int32_t& count) {
    const std::size_t minimum = hasTrailer ? 2 + kTrailer : 2;
    if (size < minimum) {
        return false;
    }
    std::vector<uint8_t> block(data, data + size);
    if (block[0] == 0x6D && block[1] == 0x01) {
        // Runs over the whole block, trailer included, as in close, so it must come before the
        // count is read.
        Save::crypto_01(block.data(), block.size());
    }
    // uncompress needs a zlib header, and the marker stands in its place.
    block[0] = 0x78;
    block[1] = 0x9C;
    std::size_t streamSize = block.size();
    if (hasTrailer) {
        streamSize -= kTrailer;
        std::memcpy(&count, block.data() + streamSize, kTrailer);
    }
    // A stream that inflates to more than 64 KiB fails here and is mutated raw.
    plain.resize(kMaxPlain);
    uLongf plainSize = plain.size();
    if (uncompress(plain.data(), &plainSize, block.data(), streamSize) != Z_OK) {
        return false;
    }
    plain.resize(plainSize);
    return true;
}

std::size_t close(const std::vector<uint8_t>& plain, bool hasTrailer, int32_t count, uint8_t* data,
                  std::size_t maxSize) {
    uLongf length = compressBound(plain.size());
    std::vector<uint8_t> block(length + kTrailer);
    if (compress2(block.data(), &length, plain.data(), plain.size(), Z_DEFAULT_COMPRESSION) != Z_OK) {
        return 0;
    }
    block.resize(length);
    block[0] = 0x6D;
    block[1] = 0x01;
    if (hasTrailer) {
        block.resize(length + kTrailer);
        std::memcpy(block.data() + length, &count, kTrailer);
    }
    Save::crypto_01(block.data(), block.size());
    // The block must fit whole, as a cut container would not open; 0 sends the caller to raw
    // mutation.
    if (block.size() > maxSize) {
        return 0;
    }
    std::memcpy(data, block.data(), block.size());
    return block.size();
}

}  // namespace

std::size_t mutateContainer(uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed,
                            bool hasTrailer) {
    std::vector<uint8_t> plain;
    int32_t count = 0;
    std::minstd_rand random(seed);
    // One time in eight the raw block is mutated, so that damaged containers keep coming too.
    if (random() % 8 == 0 || !open(data, size, hasTrailer, plain, count)) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    const std::size_t plainSize = plain.size();
    // Leaves room to grow, even from nothing: 0 bytes get 64, 100 get 216.
    plain.resize(std::max<std::size_t>(plainSize * 2 + 16, 64));
    plain.resize(LLVMFuzzerMutate(plain.data(), plainSize, plain.size()));
    if (hasTrailer) {
        switch (random() % 4) {
            case 0:
                // 40 plain bytes make 3 whole records of 12.
                count = static_cast<int32_t>(plain.size() / 12);
                break;  // consistent
            case 1:     // one off, wrapping at the ends of the range (the counts are as read from the input)
                // Draws of 0, 1 and 2 give -1, 0 and +1; unsigned arithmetic avoids signed
                // overflow.
                count = static_cast<int32_t>(static_cast<uint32_t>(count) +
                                             static_cast<uint32_t>(random() % 3) - 1u);
                break;
            case 2:
                count = static_cast<int32_t>(random());
                break;
            default:
                break;
        }
    }
    const std::size_t written = close(plain, hasTrailer, count, data, maxSize);
    return written ? written : LLVMFuzzerMutate(data, size, maxSize);
}
