// Stored values that decode, or try to, but could never have been written by
// the game: what loading them costs and what the records become.

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <string>

#include "records_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A marked, scrambled zlib stream of `inflated` zero bytes, compressed piece
// by piece so that the test never holds the inflated bytes; with a trailer
// for the list form.
Bytes bomb(std::size_t inflated, std::optional<int32_t> trailer) {
    z_stream stream{};
    EXPECT_EQ(deflateInit(&stream, Z_DEFAULT_COMPRESSION), Z_OK);
    const Bytes zeros(1 << 16);
    Bytes out;
    Bytes chunk(1 << 16);
    for (std::size_t left = inflated;;) {
        const std::size_t piece = std::min(left, zeros.size());
        left -= piece;
        stream.next_in = const_cast<Bytef*>(zeros.data());
        stream.avail_in = static_cast<uInt>(piece);
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int rc = Z_OK;
        do {
            stream.next_out = chunk.data();
            stream.avail_out = static_cast<uInt>(chunk.size());
            rc = deflate(&stream, flush);
            out.insert(out.end(), chunk.begin(), chunk.end() - stream.avail_out);
        } while (stream.avail_out == 0);
        if (rc == Z_STREAM_END) {
            break;
        }
    }
    deflateEnd(&stream);
    out[0] = 0x6D;
    out[1] = 0x01;
    if (trailer) {
        out.resize(out.size() + 4);
        std::memcpy(out.data() + out.size() - 4, &*trailer, 4);
    }
    Save::crypto_01(out.data(), out.size());
    return out;
}

// A line of /proc/self/status, in kB.
long statusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return -1;
}

TEST_F(RecordsTest, ADecompressionBombUnderAnyKeyCostsNoMemory) {
    // 100 MB of zeros in about 100 kB; the list's trailer even matches what
    // the stream unpacks to, as if it held eight million records.
    constexpr std::size_t kInflated = 100u << 20;
    const Bytes listBomb = bomb(kInflated, static_cast<int32_t>(kInflated / sizeof(LevelSaveData)));
    ASSERT_LT(listBomb.size(), 200u * 1024);
    store(kLevelSaveKey, listBomb);
    store(kGameSaveKey, {listBomb.begin(), listBomb.end() - 4});
    store(kLevelUnlockedKey, {listBomb.begin(), listBomb.end() - 4});

    // Writing 5 resets the peak resident size to the current one.
    if (!std::ofstream("/proc/self/clear_refs").write("5", 1)) {
        GTEST_SKIP() << "the peak resident size cannot be reset here";
    }
    const long before = statusKb("VmHWM");
    Config::loadData();
    const long growth = statusKb("VmHWM") - before;
    EXPECT_LT(growth, 16 * 1024) << "loading took " << growth / 1024 << " MB more";
    EXPECT_TRUE(Config::levelSaveData.empty());
    EXPECT_EQ(Config::levelUnlocked.get(), 1u);
    const GameSaveData initial;
    EXPECT_EQ(std::memcmp(&Config::gameSaveData, &initial, sizeof initial), 0)
        << "nothing of the bomb may reach the settings";
}

}  // namespace
