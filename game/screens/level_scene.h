#pragma once

#include <vector>

#include "engine/button.h"
#include "engine/image_view.h"
#include "engine/label.h"
#include "engine/panel.h"
#include "engine/scene.h"
#include "screen_base/base_scene.h"
#include "screens/touch_trace.h"

class Bezier;

// The challenge map: the 999 levels on a path winding up one tall column,
// level 1 at the bottom. The column (the level node) scrolls vertically by
// dragging (with resistance past either end and a 0.3 s spring back), by
// flinging (decelerating at 1200 units/s^2), by the mouse wheel and by the
// scroll thumb at the right edge, which shows the level reached in a bubble
// and snaps to the unlock frontier. A star on the thumb's track marks the
// frontier; a tap on it slides there, as every entry of the screen does.
// A head bar holds the return button (back to the previous screen, like the
// back key), the title and the settings button.
//
// The column is cut into bands of five levels (Bezier); only the bands near
// the screen exist, a small pool re-targeted as the map scrolls, at most
// once per frame (the draw hook). Scroll positions are told by a ratio:
// 0 shows level 1 at the bottom, 1 the end of the map under the head bar.
// W x H below is BaseScene::_vsize. Main thread only.
class LevelScene : public BaseScene {
public:
    static constexpr float kHeadHeight = 114;
    static constexpr int kBandCount = 200;

    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<LevelScene> create() { return engine::createHelper<LevelScene>(); }

    // The base screen with exit kind EXIT_POP, then the head bar, clouds,
    // level column, scroll thumb and the map's listeners.
    bool init() override;
    // The base's entry, then a 0.2 s slide to the unlock frontier (re-read
    // from the records) and the entry hook.
    void onEnter() override;
    // Re-assigns the bands first when the column has moved since the last
    // frame.
    void visit(engine::DrawList& list, const engine::Mat4& parentToWorld,
               bool parentTransformChanged) override;

    void createHead();
    void createCloud();
    void createAFlowCloud();
    void cloudFlow(engine::Node* cloud);
    void createLevelUI();
    void createScrollBar();
    void bindEvent();

    // Moves the column by `dy`, divided by the overshoot when it pulls further
    // past an end; returns the distance applied.
    float slideByTouch(float dy);
    // Springs back into range in 0.3 s when past an end.
    void slideEnd();
    // Starts the fling with the speed of the touch trace (key "slideByInertia").
    void slideByInertia();
    // Moves the column and the thumb to the unlock ratio in `seconds`.
    void slideToUnlockPos(float seconds);
    // Re-reads the unlocked count into the unlock ratio and places the marker.
    void updateUnlockPos();
    // Band recycling: the bands from two below the screen to one above it
    // get their band numbers (higher ones drawn above), the rest hide.
    void updateUiForCurScreen();

    // The column's and the thumb's positions for scroll ratio r (clamped
    // into 0 ... 1), and the thumb moved to it.
    engine::Vec2 getLevelNodePosByRatio(float r) const;
    engine::Vec2 getScrollBarPosByRatio(float r) const;
    void setScrollBarPosByRatio(float r);

    // The bubble text for scroll ratio r: the level reached, in tens (0 ... 990).
    static int tipsLevelForRatio(float r);

    engine::Node* getLevelNode() const { return _levelNode; }
    const std::vector<Bezier*>& getBandPool() const { return _bezierPool; }
    engine::ImageView* getScrollBar() const { return _scrollBar; }
    engine::Button* getUnlockMarker() const { return _unlockMarker; }
    engine::ImageView* getTips() const { return _tips; }
    engine::Label* getTipsLabel() const { return _tipsLabel; }
    engine::Panel* getHead() const { return _head; }
    engine::Button* getReturnBtn() const { return _returnBtn; }
    engine::Button* getSettingBtn() const { return _settingBtn; }
    float getUnlockRatio() const { return _unlockRatio; }
    float getTopY() const { return _topY; }
    float getBottomY() const { return _bottomY; }
    float getThumbLowY() const { return _scrollLowY; }
    float getThumbHighY() const { return _scrollHighY; }

    // The current fling speed in units per second (one map exists at a time).
    static float _flingSpeed;

private:
    // Adds a new band to the column and the pool.
    Bezier* addBand();
    void setTipsLevel(float ratio);

    float _bandHeight = 200;
    float _endMargin = 100;
    int _bandCount = kBandCount;
    std::vector<Bezier*> _bezierPool;
    engine::Node* _levelNode = nullptr;
    float _sideMargin = 10;
    float _topY = 10;
    float _bottomY = 0;
    TouchTrace _touchTrace;
    engine::ImageView* _scrollBar = nullptr;
    float _scrollX = 0;
    float _scrollLowY = 70;
    float _scrollHighY = 0;
    engine::Button* _unlockMarker = nullptr;
    float _unlockRatio = 0;
    engine::ImageView* _tips = nullptr;
    engine::Label* _tipsLabel = nullptr;
    bool _needsRefresh = true;
    engine::Panel* _head = nullptr;
    engine::Button* _returnBtn = nullptr;
    engine::Button* _settingBtn = nullptr;
    engine::Label* _title = nullptr;
};
