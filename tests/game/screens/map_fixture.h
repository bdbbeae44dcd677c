#pragma once

// The challenge map as a player meets it: a base screen with the map pushed
// on it (as the main menu does), the built atlases, the records of a first
// start unless a test opens levels first.

#include <gtest/gtest.h>

#include <cstdint>

#include "config/config.h"
#include "engine/stage.h"
#include "screens/bezier.h"
#include "screens/level_btn.h"
#include "screens/level_scene.h"
#include "support/dialog_fixture.h"

class MapTest : public DialogTest {
protected:
    void TearDown() override {
        Config::gameMode = 0;
        bClickMode = true;
        DialogTest::TearDown();
    }

    // Levels 0 ... count - 1 won in `seconds` each; level `count` is the next
    // one open.
    static void winLevels(int count, float seconds = 1) {
        for (int i = 0; i < count; ++i) {
            LevelSaveData record;
            record.passed = 1;
            record.level = uint32_t(i);
            record.bestTime = seconds;
            Config::levelSaveData.push_back(record);
        }
        Config::levelUnlocked.set(uint32_t(count + 1));
    }

    // Pushes the map and lets its slide to the unlock frontier finish.
    LevelScene* openMap() {
        runBaseScreen();
        Config::gameMode = 1;
        engine::Scene* scene = harness.runScene(LevelScene::createScene());
        map = dynamic_cast<LevelScene*>(scene->getChildren().front().get());
        harness.advance(0.5);
        return map;
    }
    bool mapRunning() { return harness.stage().getRunningScene()->getChildren().front().get() == map; }

    // The band showing band number `index`, or null.
    Bezier* band(int index) const {
        for (Bezier* b : map->getBandPool()) {
            if (b->getIndex() == index && b->isVisible()) {
                return b;
            }
        }
        return nullptr;
    }
    LevelBtn* button(int level) const {
        Bezier* b = band(level / Bezier::kButtonsPerBand);
        return b ? b->getButtons().at(size_t(level % Bezier::kButtonsPerBand)) : nullptr;
    }
    // A point of `node` in the level column's space.
    engine::Vec2 inColumn(const engine::Node& node, engine::Vec2 point) const {
        return map->getLevelNode()->convertToNodeSpace(node.convertToWorldSpace(point));
    }
    engine::Vec2 centreInColumn(const engine::Node& node) const {
        const engine::Size size = node.getContentSize();
        return inColumn(node, engine::Vec2(size.width / 2, size.height / 2));
    }
    engine::Vec2 onScreen(const engine::Node& node) const {
        const engine::Size size = node.getContentSize();
        return node.convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    float columnY() const { return map->getLevelNode()->getPositionY(); }
    // Scrolls so that the column stands at `ratio`, as the thumb does, and
    // lets the bands follow.
    void scrollTo(float ratio) {
        map->getLevelNode()->setPosition(map->getLevelNodePosByRatio(ratio));
        map->slideByTouch(0);
        harness.step();
    }

    LevelScene* map = nullptr;
};
