#pragma once

// Dialogs and screens as a player meets them: the headless harness with the
// real platform services, the built atlases loaded up front, a settings store
// of the test's own, and a plain base screen running (which sets the dialog
// area BaseScene::_vsize to 720 x 1180).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dialogs/win_msg_box.h"
#include "engine/detached.h"
#include "engine/frame_cache.h"
#include "screen_base/base_scene.h"
#include "support/screens_fixture.h"

class DialogTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        useSharedCaches();
        for (int i = 0; i < 7; ++i) {
            ASSERT_TRUE(engine::FrameCache::shared().addSpriteFramesWithFile("plist/kelv1_atlas_" +
                                                                             std::to_string(i) + ".plist"))
                << "build the assets target first";
        }
    }
    void TearDown() override {
        engine::waitForDetached(std::chrono::seconds(5));
        ScreensTest::TearDown();
    }

    // Runs a plain base screen and returns it: the parent of the dialogs.
    BaseScene* runBaseScreen() {
        engine::Scene* scene = harness.runScene(BaseScene::createScene());
        return dynamic_cast<BaseScene*>(scene->getChildren().front().get());
    }

    // Sound effects played so far whose file name contains `part`, once the
    // effect workers are done.
    int effectsPlayed(const std::string& part) {
        engine::waitForDetached(std::chrono::seconds(5));
        int count = 0;
        for (const std::string& path : audio->effectsPlayed()) {
            count += path.find(part) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    // The shown value label of the result dialog's row at height `y` (the
    // value column starts at the box's middle), or null.
    static engine::Label* resultValueLabel(WinMsgBox* box, float y) {
        for (const engine::RefPtr<engine::Node>& child : box->getStatsNode()->getChildren()) {
            auto* label = dynamic_cast<engine::Label*>(child.get());
            if (label && label->isVisible() && label->getPositionY() == y &&
                label->getPositionX() >= box->getBox()->getContentSize().width / 2 &&
                label != box->getNewLabel()) {
                return label;
            }
        }
        return nullptr;
    }
    static std::string resultValue(WinMsgBox* box, float y) {
        engine::Label* label = resultValueLabel(box, y);
        return label ? label->getString() : "<none>";
    }
    // The result dialog's stars, as "110": '1' lit, '0' unlit, '-' hidden or missing.
    static std::string resultStars(WinMsgBox* box) {
        const auto* lit = engine::FrameCache::shared().getSpriteFrameByName("kelv1_star0_0.png");
        std::string out;
        for (int i = 1; i <= 3; ++i) {
            engine::Sprite* star = box->getStar(i, false);
            out += !star || !star->isVisible() ? '-' : star->getSpriteFrame() == lit ? '1' : '0';
        }
        return out;
    }

    // World point of a node's centre.
    static engine::Vec2 centreOf(const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
};
