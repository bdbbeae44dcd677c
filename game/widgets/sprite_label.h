#pragma once

#include <string>

#include "engine/node.h"

// A short text (level numbers, times such as "00:00") drawn with one sprite
// per character, each an image of the sprite-frame cache named by the frame
// prefix and the character's three-digit code: "<prefix>055.png" for '7'.
// Characters stand on the baseline y = 0, left to right; a character without
// an image (a space, a byte outside 33 ... 126, or a missing frame) leaves a
// gap of 24 points. The label is never lower than 40 points; an empty text
// has size (0, 0). Anchor (0.5, 0.5); colour and opacity pass down to the
// characters.
//
// The character sprites are only ever appended and are reused from one text
// to the next, surplus ones hidden: once the longest text has been shown,
// changing the text allocates nothing. Main thread only.
class SpriteLabel : public engine::Node {
public:
    static engine::RefPtr<SpriteLabel> create(const std::string& text, const std::string& prefix) {
        return engine::createHelper<SpriteLabel>(text, prefix);
    }

    using engine::Node::init;
    bool init(const std::string& text, const std::string& prefix);

    // Lays `text` out again (see the class comment).
    void setString(const std::string& text);

    // Extra advance after every character (0 by default).
    void setSpacing(float spacing) { _spacing = spacing; }
    float getSpacing() const { return _spacing; }

private:
    std::string _prefix;
    float _spaceAdvance = 24;
    float _minHeight = 40;
    float _spacing = 0;
    // Reused for every frame-name lookup, so that a lookup allocates nothing
    // once it has held the longest name.
    std::string _frameName;
};
