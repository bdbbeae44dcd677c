#pragma once

// FrameCache: sprite frames by name, read from atlases (an image plus a frame
// list). Main thread only.
//
// Frame-list format: a property-list XML (see engine/README.md, "Frame
// lists"): a root dict whose "frames" dict maps each frame name to a dict
// with "frame" = "{{x,y},{w,h}}" (pixels in the atlas, origin top-left,
// required), "offset" = "{x,y}" (centre offset of the trimmed rectangle,
// y up; default {0,0}), "rotated" = <true/> or <false/> (stored turned 90
// degrees clockwise; default false) and "sourceSize" = "{w,h}" (untrimmed
// size; default the frame's size). An optional "metadata" dict may give
// "format" (must be 2), "size" and "textureFileName". Unknown keys are
// ignored, element order is free.
//
// A frame list is taken whole or not at all: malformed XML, a missing or bad
// rectangle, a frame outside the image, or a name listed twice rejects the
// file with one log line naming it and what is wrong, and adds no frame.
//
// Frames hold a reference to their texture, so the texture may be dropped
// from the TextureCache once its frames are added (the game does that).

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/sprite_frame.h"

namespace engine {

// One entry of a frame list, as written in the file.
struct FrameDefinition {
    std::string name;
    Rect rect;  // pixels, origin top-left; unrotated width and height
    bool rotated = false;
    Vec2 offset;
    Size sourceSize;
};

struct FrameList {
    std::vector<FrameDefinition> frames;  // in file order
    Size size;                            // metadata "size", or 0 x 0
    std::string textureFileName;          // metadata "textureFileName", or ""
};

// Parses frame-list XML. On failure returns false and sets `error` to what is
// wrong (with a line number where there is one); `out` is then unspecified.
bool parseFrameList(std::string_view xml, FrameList& out, std::string& error);

class FrameCache {
public:
    FrameCache() = default;
    FrameCache(const FrameCache&) = delete;
    FrameCache& operator=(const FrameCache&) = delete;

    // The process-wide cache the game and Sprite::createWithSpriteFrameName use.
    static FrameCache& shared();

    // Reads the frame list `plistName` (through Files) and adds its frames
    // on `texture`. Returns false (one log line) when the file is missing or
    // rejected, or the texture is null. Frames of the same name are replaced.
    bool addSpriteFramesWithFile(const std::string& plistName, Texture* texture);
    // As above, with the image named by the list's textureFileName (next to
    // the list), or else the list's name with ".png" for ".plist", loaded
    // through TextureCache::shared().
    bool addSpriteFramesWithFile(const std::string& plistName);
    // The same from XML in memory; `sourceName` names it in log lines.
    bool addSpriteFramesWithData(std::string_view xml, Texture* texture, const std::string& sourceName);

    void addSpriteFrame(RefPtr<SpriteFrame> frame, const std::string& name);
    // The frame, or null (silently: callers probe for optional frames).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    void removeSpriteFrameByName(const std::string& name);
    // Removes the frames a file added (and not replaced since).
    void removeSpriteFramesFromFile(const std::string& plistName);
    void removeSpriteFramesFromTexture(const Texture* texture);
    void removeAllSpriteFrames();
    std::size_t frameCount() const { return _frames.size(); }

private:
    struct Entry {
        RefPtr<SpriteFrame> frame;
        std::string source;  // the frame list it came from, "" when added by hand
    };
    std::unordered_map<std::string, Entry> _frames;
};

}  // namespace engine
