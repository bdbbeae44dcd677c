#pragma once

// Reading the generated asset tree (the build's res/ folder) for the tests:
// the frame lists of the atlases, and decoding PNG and MP3 files.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace asset_test {

// The res/ folder of this build.
std::string resDir();

// A frame's rect in its atlas, and where that rect sits in the untrimmed
// picture: `offsetX`, `offsetY` (pixels, y up) from its centre, in a picture
// of sourceW x sourceH.
struct FrameRect {
    int x = 0, y = 0, w = 0, h = 0;
    std::string atlas;  // "plist/kelv1_atlas_N"
    int offsetX = 0, offsetY = 0;
    int sourceW = 0, sourceH = 0;
};

struct FrameList {
    std::string textureFileName;
    int width = 0, height = 0;  // metadata size
    std::map<std::string, FrameRect> frames;
};

// Parses one frame list; empty with `error` set when it is malformed.
std::optional<FrameList> readFrameList(const std::string& file, const std::string& atlasName,
                                       std::string* error);

// Every frame of the seven atlases by name.
std::map<std::string, FrameRect> allFrames();

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // straight alpha
};
// Decodes a PNG file; empty with `error` set when it does not decode.
std::optional<Picture> decodePng(const std::string& file, std::string* error);

struct Audio {
    long rate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved
};
// Decodes an MP3 file with gapless trimming; empty with `error` set on failure.
std::optional<Audio> decodeMp3(const std::string& file, std::string* error);

bool fileExists(const std::string& path);

}  // namespace asset_test
