/*
 * Turns plist sprite sheets into named SpriteFrame objects and keeps them in a cache.
 * parseFrameList has plist::parse build a value tree, then readMetadata and readFrame check the
 * fields and fill a FrameList. addSpriteFramesWithData checks that list against the texture size
 * and only then writes to the map, so a rejected list leaves the map as it was. The file-based
 * loaders feed into it, one with a given texture and one that finds the image from the list.
 * Entries remember their source name, which removeSpriteFramesFromFile matches on.
 */
#include "engine/frame_cache.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unordered_set>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/texture_cache.h"
#include "plist.h"

namespace engine {
namespace {

// Reads the numbers of "{a,b}" or "{{a,b},{c,d}}" (white space free).
class BraceScanner {
public:
    explicit BraceScanner(std::string_view text) : _text(text) {}

    bool expect(char c) {
        skipSpace();
        if (_pos < _text.size() && _text[_pos] == c) {
            ++_pos;
            return true;
        }
        return false;
    }
    bool number(float& out) {
        skipSpace();
        // strtof needs a terminated string and a view may not end in one, so the rest is copied
        // first.
        const std::string rest(_text.substr(_pos));
        char* stop = nullptr;
        out = std::strtof(rest.c_str(), &stop);
        // Without a number, stop stays at the start. The finite check turns away "nan", "inf" and
        // values too large for a float, such as 1e99, which strtof accepts.
        if (stop == rest.c_str() || !std::isfinite(out)) {
            return false;
        }
        _pos += static_cast<std::size_t>(stop - rest.c_str());
        return true;
    }
    bool pair(float& a, float& b) {
        return expect('{') && number(a) && expect(',') && number(b) && expect('}');
    }
    bool done() {
        skipSpace();
        return _pos == _text.size();
    }

private:
    void skipSpace() {
        while (_pos < _text.size() && std::isspace(static_cast<unsigned char>(_text[_pos]))) {
            ++_pos;
        }
    }
    std::string_view _text;
    std::size_t _pos = 0;
};

bool parsePair(std::string_view text, float& a, float& b) {
    BraceScanner scanner(text);
    return scanner.pair(a, b) && scanner.done();
}

// "{{2,4},{30,50}}" gives origin (2,4) and size 30 by 50. The chain stops at the first mismatch,
// so on failure rect may already hold some of the numbers.
bool parseRect(std::string_view text, Rect& rect) {
    BraceScanner scanner(text);
    return scanner.expect('{') && scanner.pair(rect.origin.x, rect.origin.y) && scanner.expect(',') &&
           scanner.pair(rect.size.width, rect.size.height) && scanner.expect('}') && scanner.done();
}

// The string under `key` of `dict`; false with an error when present but not a string.
bool stringField(const plist::Value& dict, const char* key, const std::string& where, const std::string** out,
                 std::string& error) {
    const plist::Value* value = dict.find(key);
    *out = nullptr;
    // A missing key is success with a null *out, which leaves it to the caller whether the field
    // is required.
    if (value == nullptr) {
        return true;
    }
    if (value->type != plist::Value::Type::String) {
        error = where + ": \"" + key + "\" is " + plist::typeName(value->type) + ", not a string";
        return false;
    }
    *out = &value->text;
    return true;
}

bool readFrame(const std::string& name, const plist::Value& dict, FrameDefinition& frame,
               std::string& error) {
    const std::string where = "frame \"" + name + "\"";
    if (dict.type != plist::Value::Type::Dict) {
        error = where + " is " + plist::typeName(dict.type) + ", not a dict";
        return false;
    }
    frame.name = name;
    const std::string* text = nullptr;
    if (!stringField(dict, "frame", where, &text, error)) {
        return false;
    }
    if (text == nullptr) {
        error = where + " has no \"frame\" rectangle";
        return false;
    }
    if (!parseRect(*text, frame.rect)) {
        error = where + ": bad rectangle \"" + *text + "\" (expected {{x,y},{w,h}})";
        return false;
    }
    // Only the lower bounds can be checked here, as the image size is not known yet;
    // addSpriteFramesWithData checks the far edges.
    if (frame.rect.size.width <= 0 || frame.rect.size.height <= 0 || frame.rect.origin.x < 0 ||
        frame.rect.origin.y < 0) {
        error = where + ": rectangle \"" + *text + "\" is empty or starts outside the image";
        return false;
    }
    if (!stringField(dict, "offset", where, &text, error)) {
        return false;
    }
    if (text != nullptr && !parsePair(*text, frame.offset.x, frame.offset.y)) {
        error = where + ": bad offset \"" + *text + "\" (expected {x,y})";
        return false;
    }
    // An untrimmed frame needs no sourceSize: the rectangle's own size stands unless the key
    // overrides it.
    frame.sourceSize = frame.rect.size;
    if (!stringField(dict, "sourceSize", where, &text, error)) {
        return false;
    }
    if (text != nullptr && (!parsePair(*text, frame.sourceSize.width, frame.sourceSize.height) ||
                            frame.sourceSize.width <= 0 || frame.sourceSize.height <= 0)) {
        error = where + ": bad sourceSize \"" + *text + "\" (expected {w,h})";
        return false;
    }
    if (const plist::Value* rotated = dict.find("rotated")) {
        if (rotated->type != plist::Value::Type::Bool) {
            error = where + ": \"rotated\" is " + plist::typeName(rotated->type) + ", not true or false";
            return false;
        }
        frame.rotated = rotated->boolean;
    }
    return true;
}

bool readMetadata(const plist::Value& metadata, FrameList& out, std::string& error) {
    if (metadata.type != plist::Value::Type::Dict) {
        error = "\"metadata\" is not a dict";
        return false;
    }
    if (const plist::Value* format = metadata.find("format")) {
        if (format->type != plist::Value::Type::Integer || std::atoi(format->text.c_str()) != 2) {
            error = "unsupported frame-list format \"" + format->text + "\" (only format 2 is read)";
            return false;
        }
    }
    const std::string* text = nullptr;
    if (!stringField(metadata, "size", "metadata", &text, error)) {
        return false;
    }
    if (text != nullptr && !parsePair(*text, out.size.width, out.size.height)) {
        error = "metadata: bad size \"" + *text + "\"";
        return false;
    }
    if (!stringField(metadata, "textureFileName", "metadata", &text, error)) {
        return false;
    }
    if (text != nullptr) {
        out.textureFileName = *text;
    }
    return true;
}

}  // namespace

bool parseFrameList(std::string_view xml, FrameList& out, std::string& error) {
    // Clears what an earlier call left. After a failure out may hold the metadata and the frames
    // read so far, so it is usable only when true is returned.
    out = FrameList{};
    plist::Value root;
    if (!plist::parse(xml, root, error)) {
        return false;
    }
    if (root.type != plist::Value::Type::Dict) {
        error = "the top-level value is " + std::string(plist::typeName(root.type)) + ", not a dict";
        return false;
    }
    if (const plist::Value* metadata = root.find("metadata");
        metadata && !readMetadata(*metadata, out, error)) {
        return false;
    }
    const plist::Value* frames = root.find("frames");
    if (frames == nullptr || frames->type != plist::Value::Type::Dict) {
        error = "no \"frames\" dict";
        return false;
    }
    // The views point at names inside root, which is not changed while the loop runs. Plist dicts
    // keep repeated keys, so duplicates do reach this check.
    std::unordered_set<std::string_view> seen;
    for (const auto& [name, dict] : frames->entries) {
        if (!seen.insert(name).second) {
            error = "frame \"" + name + "\" is listed twice";
            return false;
        }
        FrameDefinition frame;
        if (!readFrame(name, dict, frame, error)) {
            return false;
        }
        out.frames.push_back(std::move(frame));
    }
    return true;
}

FrameCache& FrameCache::shared() {
    static FrameCache cache;
    return cache;
}

bool FrameCache::addSpriteFramesWithFile(const std::string& plistName, Texture* texture) {
    const std::optional<std::string> xml = Files::shared().readText(plistName);
    if (!xml) {
        return false;  // Files has logged the missing file
    }
    return addSpriteFramesWithData(*xml, texture, plistName);
}

bool FrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    const std::optional<std::string> xml = Files::shared().readText(plistName);
    if (!xml) {
        return false;
    }
    // This first parse is only needed to learn the image name; addSpriteFramesWithData parses the
    // same text again and does the registering.
    FrameList list;
    std::string error;
    if (!parseFrameList(*xml, list, error)) {
        logf("frame list \"%s\" rejected: %s", plistName.c_str(), error.c_str());
        return false;
    }
    // The image is looked for beside the list: "ui/icons.plist" naming "a.png" gives "ui/a.png",
    // and with no name given it becomes "ui/icons.png".
    std::filesystem::path image(plistName);
    if (!list.textureFileName.empty()) {
        image = image.parent_path() / list.textureFileName;
    } else {
        image.replace_extension(".png");
    }
    // Held in a RefPtr while the raw pointer is passed on, so the texture lives at least until the
    // call returns. If it is null, the call below logs the rejection.
    RefPtr<Texture> texture = TextureCache::shared().addImage(image.string());
    return addSpriteFramesWithData(*xml, texture.get(), plistName);
}

bool FrameCache::addSpriteFramesWithData(std::string_view xml, Texture* texture,
                                         const std::string& sourceName) {
    auto reject = [&](const std::string& why) {
        logf("frame list \"%s\" rejected: %s", sourceName.c_str(), why.c_str());
        return false;
    };
    if (texture == nullptr) {
        return reject("no texture to take the frames from");
    }
    FrameList list;
    std::string error;
    if (!parseFrameList(xml, list, error)) {
        return reject(error);
    }
    const float width = static_cast<float>(texture->getPixelsWide());
    const float height = static_cast<float>(texture->getPixelsHigh());
    // Every frame is checked before the first is stored, which makes loading all or nothing. With
    // a rotated {{10,20},{30,50}} the region is 50 across and 30 down, so the image must be at
    // least 60 by 50 pixels.
    for (const FrameDefinition& frame : list.frames) {
        // A rotated frame covers its height across and its width down.
        const float across = frame.rotated ? frame.rect.size.height : frame.rect.size.width;
        const float down = frame.rotated ? frame.rect.size.width : frame.rect.size.height;
        if (frame.rect.origin.x + across > width || frame.rect.origin.y + down > height) {
            char buffer[160];
            std::snprintf(buffer, sizeof buffer, "frame \"%s\" reaches outside the %gx%g image",
                          frame.name.c_str(), width, height);
            return reject(buffer);
        }
    }
    RefPtr<Texture> held(texture);
    for (const FrameDefinition& frame : list.frames) {
        // A name already in the cache is taken over, frame and source both, so removing the frames
        // of the earlier file no longer removes it.
        _frames[frame.name] = {
            SpriteFrame::create(held, frame.rect, frame.rotated, frame.offset, frame.sourceSize), sourceName};
    }
    return true;
}

void FrameCache::addSpriteFrame(RefPtr<SpriteFrame> frame, const std::string& name) {
    // A null frame is dropped and an existing entry under the name stays;
    // removeSpriteFramesFromTexture relies on stored frames being non-null.
    if (frame) {
        _frames[name] = {std::move(frame), ""};
    }
}

// Returns null for an unknown name. The pointer is borrowed from the cache's reference, so a
// caller that keeps it past a removal needs a reference of its own.
SpriteFrame* FrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second.frame.get();
}

void FrameCache::removeSpriteFrameByName(const std::string& name) {
    _frames.erase(name);
}

void FrameCache::removeSpriteFramesFromFile(const std::string& plistName) {
    // The match is on the exact string given at load time: frames loaded as "ui/a.plist" are not
    // found under "./ui/a.plist".
    std::erase_if(_frames, [&](const auto& entry) { return entry.second.source == plistName; });
}

void FrameCache::removeSpriteFramesFromTexture(const Texture* texture) {
    std::erase_if(_frames, [&](const auto& entry) { return entry.second.frame->getTexture() == texture; });
}

void FrameCache::removeAllSpriteFrames() {
    _frames.clear();
}

}  // namespace engine
