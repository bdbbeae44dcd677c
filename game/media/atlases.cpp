/*
 * Requests each atlas image asynchronously; the completion callback registers the sprite frames,
 * marks the entry as loaded and then announces it to listeners such as whenAllTextureLoaded.
 * Completion is tracked per entry, so the images may arrive in any order.
 */
#include "media/atlases.h"

#include <algorithm>

#include "engine/frame_cache.h"
#include "engine/stage.h"
#include "engine/texture_cache.h"

std::vector<LoadTextureInfo> Atlases::textureList = {
    {"plist/kelv1_atlas_0"}, {"plist/kelv1_atlas_1"}, {"plist/kelv1_atlas_2"}, {"plist/kelv1_atlas_3"},
    {"plist/kelv1_atlas_4"}, {"plist/kelv1_atlas_5"}, {"plist/kelv1_atlas_6"},
};

void Atlases::loadTexture(LoadTextureInfo& info) {
    LoadTextureInfo* entry = &info;
    engine::TextureCache::shared().addImageAsync(info.name + ".png", [entry](engine::Texture* texture) {
        if (texture && !entry->plainImage) {
            engine::FrameCache::shared().addSpriteFramesWithFile(entry->name + ".plist", texture);
            // The frames hold the texture; the cache need not.
            engine::TextureCache::shared().removeTexture(texture);
        }
        // Set before the dispatch, because listeners call isAllTextureLoaded() inside the event.
        // Set afterwards, the last atlas would still read as missing and no later event would come
        // to correct that.
        entry->loaded = true;
        if (engine::Stage* stage = engine::Stage::current()) {
            stage->getEventDispatcher().dispatchCustomEvent("CE_TEXTURE_LOADED");
        }
    });
}

void Atlases::loadAllTexture() {
    for (LoadTextureInfo& info : textureList) {
        loadTexture(info);
    }
}

bool Atlases::isAllTextureLoaded() {
    return std::all_of(textureList.begin(), textureList.end(),
                       [](const LoadTextureInfo& info) { return info.loaded; });
}
