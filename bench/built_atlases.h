#pragma once

// The atlases of the build tree (res/ next to bench/), loaded once per
// process for the benchmarks that draw the game's screens. Run the asset
// generator first (the `assets` target).

#include <filesystem>
#include <string>

#include "backends/platforms.h"
#include "engine/files.h"
#include "engine/frame_cache.h"

// Loads them on the first call; false (with the reason) when they are not
// there.
inline bool loadBuiltAtlases(std::string& whyNot) {
    static int state = 0;  // 0 not tried, 1 loaded, 2 failed
    static std::string reason;
    if (state == 0) {
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
        const std::filesystem::path root = exe.parent_path().parent_path();
        state = 2;
        if (!std::filesystem::exists(root / "res" / "plist" / "kelv1_atlas_0.plist")) {
            reason = "no atlases under " + (root / "res").string() + " (build the assets target)";
        } else if (!engine::installHeadlessPlatform()) {
            reason = "the headless platform could not start";
        } else {
            engine::Files::shared().setAssetRoot(root.string());
            engine::Files::shared().addSearchPath("res");
            state = 1;
            for (int i = 0; i < 7; ++i) {
                const std::string list = "plist/kelv1_atlas_" + std::to_string(i) + ".plist";
                if (!engine::FrameCache::shared().addSpriteFramesWithFile(list)) {
                    reason = "cannot load " + list;
                    state = 2;
                }
            }
        }
    }
    whyNot = reason;
    return state == 1;
}
