#pragma once

#include <cstdint>
#include <string>

// One texture atlas to load in the background (Atlases::loadTexture).
struct LoadTextureInfo {
    // Path without extension: the image is name + ".png", its frame list
    // name + ".plist".
    std::string name;
    // Non-zero: the image is a plain texture and no frame list is read.
    int32_t plainImage = 0;
    // Set on the main thread once the load has completed (also when it failed).
    bool loaded = false;
};
