// The record container: zlib stream, marker, list trailer and byte exchange.

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "records/save.h"

namespace {

constexpr uint8_t kMarker[2] = {0x6D, 0x01};
constexpr uint8_t kZlibHeader[2] = {0x78, 0x9C};  // zlib's header at the default level
constexpr std::size_t kTrailerSize = 4;
constexpr std::size_t kRecordSize = sizeof(LevelSaveData);

bool compressMarked(const uint8_t* data, std::size_t size, std::size_t reserve, std::vector<uint8_t>& out) {
    uLongf length = compressBound(size);
    out.resize(length + reserve);
    if (compress2(out.data(), &length, data, size, Z_DEFAULT_COMPRESSION) != Z_OK || length < 2) {
        out.clear();
        return false;
    }
    out.resize(length);
    out[0] = kMarker[0];
    out[1] = kMarker[1];
    return true;
}

// Undoes the marker and the exchange in place; a plain zlib stream passes
// through unchanged (its header is restored whatever it held).
void unmark(std::vector<uint8_t>& value) {
    if (value[0] == kMarker[0] && value[1] == kMarker[1]) {
        Save::crypto_01(value.data(), value.size());
    }
    value[0] = kZlibHeader[0];
    value[1] = kZlibHeader[1];
}

// Inflates `in` completely into `out`, which ends up holding what the stream
// produced. Fails on any zlib error, on a stream that ends early, and as soon
// as the output would pass `limit` bytes. The buffer grows with the output,
// so a lying size never makes us allocate more than the stream really holds.
bool inflateBounded(const uint8_t* in, std::size_t inSize, std::size_t limit, std::vector<uint8_t>& out) {
    z_stream stream{};
    if (inSize > std::numeric_limits<uInt>::max() || inflateInit(&stream) != Z_OK) {
        return false;
    }
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = static_cast<uInt>(inSize);
    // One byte beyond the limit tells "exactly full" from "too long".
    const std::size_t capacity = limit + 1;
    out.resize(std::min<std::size_t>(capacity, 4096));
    std::size_t produced = 0;
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (produced == out.size()) {
            if (out.size() == capacity) {
                break;
            }
            out.resize(std::min(capacity, out.size() * 2));
        }
        stream.next_out = out.data() + produced;
        stream.avail_out =
            static_cast<uInt>(std::min<std::size_t>(out.size() - produced, std::numeric_limits<uInt>::max()));
        rc = inflate(&stream, Z_NO_FLUSH);
        produced = out.size() - stream.avail_out;
    }
    inflateEnd(&stream);
    out.resize(produced);
    return rc == Z_STREAM_END && produced <= limit;
}

}  // namespace

void Save::swap(uint8_t* a, uint8_t* b) {
    const uint8_t t = *a;
    *a = *b;
    *b = t;
}

void Save::crypto_01(uint8_t* data, std::size_t length) {
    if (length < 4) {
        return;
    }
    const std::size_t half = (length - 2) / 2;
    uint8_t* first = data + 2;
    uint8_t* second = first + half;
    for (std::size_t i = 0; i < half; i += 2) {
        swap(first + i, second + i);
    }
}

bool Save::encodeFixed(const void* record, std::size_t size, std::vector<uint8_t>& out) {
    if (!compressMarked(static_cast<const uint8_t*>(record), size, 0, out)) {
        return false;
    }
    crypto_01(out.data(), out.size());
    return true;
}

bool Save::encodeList(const std::vector<LevelSaveData>& list, std::vector<uint8_t>& out) {
    const auto count = static_cast<int32_t>(list.size());
    if (!compressMarked(reinterpret_cast<const uint8_t*>(list.data()), list.size() * kRecordSize,
                        kTrailerSize, out)) {
        return false;
    }
    const std::size_t at = out.size();
    out.resize(at + kTrailerSize);
    std::memcpy(out.data() + at, &count, kTrailerSize);
    crypto_01(out.data(), out.size());
    return true;
}

bool Save::decodeFixed(std::vector<uint8_t> value, void* record, std::size_t size) {
    if (value.size() < 2) {
        return false;
    }
    unmark(value);
    std::vector<uint8_t> plain;
    if (!inflateBounded(value.data(), value.size(), size, plain)) {
        return false;
    }
    std::memcpy(record, plain.data(), plain.size());
    return true;
}

bool Save::decodeList(std::vector<uint8_t> value, std::vector<LevelSaveData>& list) {
    // Marker and trailer alone take six bytes; anything shorter is not a list.
    if (value.size() < 2 + kTrailerSize) {
        return false;
    }
    unmark(value);
    int32_t count = 0;
    std::memcpy(&count, value.data() + value.size() - kTrailerSize, kTrailerSize);
    // No list longer than the level catalogue can exist, so nothing is ever
    // inflated past it, whatever the stream would unpack to.
    if (count < 1 || count > kMaxLevelRecords) {
        return false;
    }
    const std::size_t expected = static_cast<std::size_t>(count) * kRecordSize;
    std::vector<uint8_t> plain;
    if (!inflateBounded(value.data(), value.size() - kTrailerSize, expected, plain) ||
        plain.size() != expected) {
        return false;
    }
    list.resize(static_cast<std::size_t>(count));
    std::memcpy(list.data(), plain.data(), expected);
    return true;
}
