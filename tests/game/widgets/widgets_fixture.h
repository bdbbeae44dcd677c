#pragma once

// The game's widgets on the headless harness with a handful of hand-made
// frames in the shared sprite-frame cache: digits and ':' of the level font
// (38 x 60 and 18 x 60 pixels), a short '-' (20 x 30) and two path brushes
// (64 x 20). Each frame has a texture of its own, so a test can tell which
// image a sprite shows. The cache is emptied afterwards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/frame_cache.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "harness/harness.h"

inline constexpr const char* kFontPrefix = "kelv1_level_font_";

class WidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness.stage().setSpriteSources({nullptr, [](const std::string& name) {
                                              return engine::RefPtr<engine::SpriteFrame>(
                                                  engine::FrameCache::shared().getSpriteFrameByName(name));
                                          }});
        for (char c = '0'; c <= '9'; ++c) {
            addFrame(fontFrame(c), 38, 60);
        }
        addFrame(fontFrame(':'), 18, 60);
        addFrame(fontFrame('-'), 20, 30);
        addFrame("brush_a.png", 64, 20);
        addFrame("brush_b.png", 64, 20);
        scene = harness.runScene(engine::Scene::create());
    }
    void TearDown() override { engine::FrameCache::shared().removeAllSpriteFrames(); }

    static std::string fontFrame(char c) {
        const int code = static_cast<unsigned char>(c);
        return kFontPrefix + std::to_string(code / 100) + std::to_string(code / 10 % 10) +
               std::to_string(code % 10) + ".png";
    }
    static engine::SpriteFrame* frame(const std::string& name) {
        return engine::FrameCache::shared().getSpriteFrameByName(name);
    }

    Harness harness;
    engine::Scene* scene = nullptr;

private:
    static void addFrame(const std::string& name, int w, int h) {
        auto texture = engine::Texture::create(w, h, std::vector<uint8_t>(size_t(w * h * 4), 255));
        engine::FrameCache::shared().addSpriteFrame(engine::SpriteFrame::create(texture), name);
    }
};
