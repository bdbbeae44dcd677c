#pragma once

// The game's texture atlases and their loading in the background. Main
// thread only.

#include <vector>

#include "media/load_texture_info.h"

class Atlases {
public:
    // The seven atlases "plist/kelv1_atlas_0" ... "_6", none loaded, in
    // loading order. Entries live for the whole run (loads keep pointers to
    // them), so the list must not grow once loading has started.
    static std::vector<LoadTextureInfo> textureList;
    // Starts loading `info`'s image in the background. On the main thread,
    // when it is in: the frames of its frame list are added (unless it is a
    // plain image) and the texture cache lets go of the image, the loaded
    // flag is set, and "CE_TEXTURE_LOADED" is dispatched, once per atlas,
    // also when the image could not be loaded.
    static void loadTexture(LoadTextureInfo& info);
    // loadTexture for every entry of textureList, in order.
    static void loadAllTexture();
    // Every entry of textureList loaded (true for an empty list).
    static bool isAllTextureLoaded();
};
