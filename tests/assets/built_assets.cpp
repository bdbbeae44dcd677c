/*
 * Reads the generated asset tree back for the tests, using regular expressions for the atlas frame
 * lists, libpng for pictures and mpg123 for sounds. The three readers share one contract: they
 * return a value on success, or an empty optional after writing a message that names the file or
 * the failed call to the caller's error string, which must not be null. The merged frame map is
 * built by running the list reader over each atlas in turn. Nothing is cached, so each call reads
 * the disk again.
 */
#include "built_assets.h"

#include <mpg123.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "asset_list.h"

namespace asset_test {

std::string resDir() {
    return std::string(KELVARA_BINARY_DIR) + "/res";
}

// A missing path and a folder both give false.
bool fileExists(const std::string& path) {
    return std::filesystem::is_regular_file(path);
}

std::optional<FrameList> readFrameList(const std::string& file, const std::string& atlasName,
                                       std::string* error) {
    std::ifstream in(file);
    if (!in) {
        *error = "cannot open " + file;
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // A named copy is needed because the match objects below hold iterators into this string,
    // which must outlive them.
    const std::string s = text.str();
    FrameList list;
    // Each frame: its name key, then a dict with the rect, the offset, the
    // rotation flag and the untrimmed size.
    static const std::regex frame(
        R"re(<key>([^<]+)</key>\s*<dict>\s*<key>frame</key>\s*<string>\{\{(-?\d+),(-?\d+)\},\{(\d+),(\d+)\}\}</string>)re"
        R"re(\s*<key>offset</key><string>\{(-?\d+),(-?\d+)\}</string>\s*<key>rotated</key><false/>)re"
        R"re(\s*<key>sourceSize</key><string>\{(\d+),(\d+)\}</string>)re");
    // An entry that differs from the pattern, for example one whose rotated flag is true, is
    // passed over without an error and is then absent from the map.
    for (auto it = std::sregex_iterator(s.begin(), s.end(), frame); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        list.frames[m[1]] = {std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5]), atlasName,
                             std::stoi(m[6]), std::stoi(m[7]), std::stoi(m[8]), std::stoi(m[9])};
    }
    // The whole key tag is part of the pattern, so the sourceSize entries of the frames cannot be
    // taken for the metadata size.
    static const std::regex size(R"re(<key>size</key>\s*<string>\{(\d+),(\d+)\}</string>)re");
    static const std::regex texture(R"re(<key>textureFileName</key>\s*<string>([^<]+)</string>)re");
    std::smatch m;
    if (!std::regex_search(s, m, size)) {
        *error = file + ": no metadata size";
        return std::nullopt;
    }
    list.width = std::stoi(m[1]);
    list.height = std::stoi(m[2]);
    if (!std::regex_search(s, m, texture)) {
        *error = file + ": no textureFileName";
        return std::nullopt;
    }
    list.textureFileName = m[1];
    // A list without its closing tag was cut short, and the frames read so far would look like a
    // complete result.
    if (list.frames.empty() || s.find("</plist>") == std::string::npos) {
        *error = file + ": no frames or unterminated";
        return std::nullopt;
    }
    return list;
}

// An atlas whose list cannot be read adds nothing, so its frames later show up as missing by name.
// If two atlases hold the same frame name, insert keeps the one from the lower atlas number.
std::map<std::string, FrameRect> allFrames() {
    std::map<std::string, FrameRect> all;
    for (int i = 0; i < assetgen::kAtlasCount; ++i) {
        const std::string name = assetgen::atlasName(i);
        std::string error;
        if (auto list = readFrameList(resDir() + "/" + name + ".plist", name, &error)) {
            all.insert(list->frames.begin(), list->frames.end());
        }
    }
    return all;
}

std::optional<Picture> decodePng(const std::string& file, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, file.c_str()) == 0) {
        *error = file + ": " + image.message;
        return std::nullopt;
    }
    // The format has to be set before the buffer is sized, because PNG_IMAGE_SIZE depends on it:
    // at four bytes per pixel a 2 x 3 picture takes 24 bytes.
    image.format = PNG_FORMAT_RGBA;
    Picture pic;
    pic.width = static_cast<int>(image.width);
    pic.height = static_cast<int>(image.height);
    pic.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for rows packed without padding, which matches the buffer size
    // computed above.
    if (png_image_finish_read(&image, nullptr, pic.rgba.data(), 0, nullptr) == 0) {
        *error = file + ": " + image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    return pic;
}

std::optional<Audio> decodeMp3(const std::string& file, std::string* error) {
    int err = MPG123_OK;
    mpg123_handle* mh = mpg123_new(nullptr, &err);
    if (mh == nullptr) {
        *error = "mpg123_new failed";
        return std::nullopt;
    }
    mpg123_param(mh, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
    // Clears the accepted output formats so that only the float ones added next remain; the read
    // loop relies on this when it treats the bytes as floats. It must happen before the file is
    // opened.
    mpg123_format_none(mh);
    for (long rate : {22050L, 44100L, 48000L}) {
        mpg123_format(mh, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    }
    Audio audio;
    // On each failure path the message is taken before the handle is deleted, because
    // mpg123_strerror reads it from the handle.
    if (mpg123_open(mh, file.c_str()) != MPG123_OK) {
        *error = file + ": " + mpg123_strerror(mh);
        mpg123_delete(mh);
        return std::nullopt;
    }
    int encoding = 0;
    if (mpg123_getformat(mh, &audio.rate, &audio.channels, &encoding) != MPG123_OK) {
        *error = file + ": no audio format: " + mpg123_strerror(mh);
        mpg123_delete(mh);
        return std::nullopt;
    }
    // Room for 65536 bytes, which is 16384 float samples, per read.
    std::vector<unsigned char> buf(1 << 16);
    for (;;) {
        size_t done = 0;
        err = mpg123_read(mh, buf.data(), buf.size(), &done);
        const auto* f = reinterpret_cast<const float*>(buf.data());
        // Appended before the result is looked at, because the read that reports the end or a new
        // format may also have delivered samples.
        audio.samples.insert(audio.samples.end(), f, f + done / sizeof(float));
        if (err == MPG123_DONE) {
            break;
        }
        if (err != MPG123_OK && err != MPG123_NEW_FORMAT) {
            *error = file + ": " + mpg123_strerror(mh);
            mpg123_delete(mh);
            return std::nullopt;
        }
    }
    mpg123_close(mh);
    mpg123_delete(mh);
    // A file that decodes to nothing counts as a failure, so a returned Audio holds at least one
    // sample.
    if (audio.samples.empty()) {
        *error = file + ": no samples";
        return std::nullopt;
    }
    return audio;
}

}  // namespace asset_test
