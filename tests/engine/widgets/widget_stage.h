#pragma once

// The headless harness at one pixel per design point (so screen positions in
// the draw list read as design x and 1280 - design y), running an empty
// scene, with the single-finger moves the widget tests use.

#include "engine/scene.h"
#include "harness/harness.h"

namespace widget_test {

struct WidgetStage {
    Harness harness{{720, 1280}};
    engine::Stage& stage = harness.stage();
    engine::Scene* scene = harness.runScene(engine::Scene::create());

    void down(engine::Vec2 p) { harness.fingerDown(0, p); }
    void move(engine::Vec2 p) { harness.fingerMove(0, p); }
    void up(engine::Vec2 p) { harness.fingerUp(0, p); }
    void cancel(engine::Vec2 p) { harness.fingerCancel(0, p); }
    void tap(engine::Vec2 p) { harness.tap(p); }
    void step() { harness.step(); }
    void advance(double seconds) { harness.advance(seconds); }

    // Finger down at `from`, then `steps` moves (one per frame) to `to`; the
    // finger stays down.
    void dragTo(engine::Vec2 from, engine::Vec2 to, int steps) {
        down(from);
        for (int i = 1; i <= steps; ++i) {
            move(from + (to - from) * (float(i) / float(steps)));
        }
    }
};

}  // namespace widget_test
