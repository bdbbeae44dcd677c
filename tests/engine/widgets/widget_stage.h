#pragma once

// A running stage with an empty scene, and finger input at design points,
// for the widget tests.

#include "engine/scene.h"
#include "engine/stage.h"

namespace widget_test {

class WidgetStage {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    WidgetStage() : stage({720, 1280}) {
        scene = engine::Scene::create();
        stage.runWithScene(scene);
        stage.step(0);
    }

    engine::Stage stage;
    engine::RefPtr<engine::Scene> scene;

    void down(engine::Vec2 p, int id = 0) { send(engine::InputEvent::Type::TouchBegan, p, id); }
    void move(engine::Vec2 p, int id = 0) { send(engine::InputEvent::Type::TouchMoved, p, id); }
    void up(engine::Vec2 p, int id = 0) { send(engine::InputEvent::Type::TouchEnded, p, id); }
    void cancel(engine::Vec2 p, int id = 0) { send(engine::InputEvent::Type::TouchCancelled, p, id); }

    void tap(engine::Vec2 p) {
        down(p);
        up(p);
    }

    // Finger down at `from`, `steps` moves (one per frame) to `to`; the finger
    // stays down.
    void dragTo(engine::Vec2 from, engine::Vec2 to, int steps) {
        down(from);
        for (int i = 1; i <= steps; ++i) {
            move(from + (to - from) * (float(i) / float(steps)));
        }
    }

    // Steps whole frames until `seconds` have passed.
    void advance(float seconds) {
        for (float t = 0; t < seconds - 1e-6f; t += kFrame) {
            stage.step(kFrame);
        }
    }

private:
    void send(engine::InputEvent::Type type, engine::Vec2 p, int id) {
        engine::InputEvent event;
        event.type = type;
        event.id = id;
        event.point = stage.designToPixels(p);
        stage.queueInput(event);
        stage.step(kFrame);
    }
};

}  // namespace widget_test
