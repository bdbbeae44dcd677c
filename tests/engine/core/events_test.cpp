// Event dispatch through the stage as a player produces it: touch priority,
// claiming and swallowing, all-at-once touches, mouse, keys, custom events,
// and who hears at all.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/events.h"
#include "engine/scene.h"
#include "harness/harness.h"

using namespace engine;

namespace {

// Drives the whole input path: a test hangs named nodes in a running scene, registers listeners
// with the stage's dispatcher, sends input through the harness, and compares what the callbacks
// recorded. The shared log makes hearing order and missing calls visible in one string. `h` is
// declared first because `scene` and `dispatcher` are initialised from it. Callbacks capture
// `this` or locals by reference, so they must not be called after those are gone.
struct EventsFixture : ::testing::Test {
    Harness h;
    Scene* scene = h.runScene(Scene::create());
    EventDispatcher& dispatcher = h.stage().getEventDispatcher();
    std::string log;

    // The tree keeps the node alive once the local reference goes, so the returned pointer is good
    // only while the node stays attached. Without a `parent` the node goes directly under the
    // scene.
    Node* addNode(int z, const std::string& name, Node* parent = nullptr) {
        auto node = Node::create();
        node->setName(name);
        Node* raw = node.get();
        (parent ? parent : scene)->addChild(node, z);
        return raw;
    }
    // A one-at-a-time listener that logs "<tag>b", "<tag>m", "<tag>e".
    TouchListener* listen(Node* node, const std::string& tag, bool claims, bool swallows) {
        auto l = TouchListener::create();
        l->setSwallowTouches(swallows);
        // The return value is the claim: a listener that returns false here logs its "b" but gets
        // no "m" or "e" for that touch. The tag and the claim are captured by value because the
        // callback outlives this call.
        l->onTouchBegan = [this, tag, claims](Touch*) {
            log += tag + "b ";
            return claims;
        };
        l->onTouchMoved = [this, tag](Touch*) { log += tag + "m "; };
        l->onTouchEnded = [this, tag](Touch*) { log += tag + "e "; };
        TouchListener* raw = l.get();
        dispatcher.addEventListenerWithSceneGraphPriority(l, node);
        return raw;
    }
};

TEST_F(EventsFixture, NodeDrawnOnTopHearsFirstAndSwallowingStopsTheRest) {
    const struct {
        bool topClaims, topSwallows;
        const char* log;
    } cases[] = {
        {true, true, "Tb Tm Te "},            // claimed and swallowed: the lower one never hears
        {true, false, "Tb Bb Tm Bm Te Be "},  // claimed but shared
        {false, true, "Tb Bb Bm Be "},        // not claimed: swallowing does not apply
    };
    for (const auto& c : cases) {
        // Removing the nodes also drops the listeners of the previous case, which would otherwise
        // log into this one.
        scene->removeAllChildren();
        log.clear();
        Node* bottom = addNode(0, "bottom");
        Node* top = addNode(1, "top");
        listen(bottom, "B", true, false);  // added first, drawn first
        listen(top, "T", c.topClaims, c.topSwallows);
        // A single move step, so a claiming listener logs one "m". In the third case T declines
        // and logs only "Tb", while B claims and gets the rest: "Tb Bb Bm Be".
        h.drag({100, 100}, {110, 100}, 1);
        EXPECT_EQ(log, c.log) << "claims " << c.topClaims << " swallows " << c.topSwallows;
    }
}

TEST_F(EventsFixture, OrderFollowsLocalThenGlobalZOrder) {
    Node* parent = addNode(0, "parent");
    Node* behind = addNode(-1, "behind", parent);  // drawn before its parent
    Node* front = addNode(2, "front");
    // Nobody claims or swallows, so a tap logs one "b" per listener and the log is the pure
    // hearing order, the reverse of drawing: behind, parent, front are drawn, F, P, N hear.
    listen(parent, "P", false, false);
    listen(behind, "N", false, false);
    listen(front, "F", false, false);
    h.tap({10, 10});
    EXPECT_EQ(log, "Fb Pb Nb ");

    log.clear();
    behind->setGlobalZOrder(5);  // now drawn after everything else
    h.tap({10, 10});
    EXPECT_EQ(log, "Nb Fb Pb ");
}

TEST_F(EventsFixture, FixedPrioritiesHearAroundTheSceneGraph) {
    Node* node = addNode(0, "node");
    listen(node, "S", false, false);
    // Registered out of order on purpose: the result must come from sorting. Negative priorities
    // hear before the scene graph listeners and positive ones after, each group ascending.
    for (const int priority : {5, -2, 1, -7}) {
        auto l = TouchListener::create();
        l->onTouchBegan = [this, priority](Touch*) {
            log += std::to_string(priority) + " ";
            return false;
        };
        dispatcher.addEventListenerWithFixedPriority(l, priority);
    }
    h.tap({10, 10});
    EXPECT_EQ(log, "-7 -2 Sb 1 5 ");
}

TEST_F(EventsFixture, AllAtOnceListenersGetTheTouchesNobodySwallowed) {
    Node* board = addNode(0, "board");
    Node* overlay = addNode(1, "overlay");
    std::vector<size_t> began, moved;
    auto multi = MultiTouchListener::create();
    multi->onTouchesBegan = [&](const std::vector<Touch*>& t) { began.push_back(t.size()); };
    multi->onTouchesMoved = [&](const std::vector<Touch*>& t) { moved.push_back(t.size()); };
    // The all-at-once listener sits on the lower node, so the overlay's listener added further
    // down comes before it.
    dispatcher.addEventListenerWithSceneGraphPriority(multi, board);

    // A pinch: each began carries its own touch, each move carries both fingers.
    h.pinch({360, 640}, 100, 300, 2);
    EXPECT_EQ(began, (std::vector<size_t>{1, 1}));
    EXPECT_EQ(moved, (std::vector<size_t>{2, 2, 2, 2}));

    // A swallowing one-at-a-time listener above takes the touch away.
    began.clear();
    TouchListener* blocker = listen(overlay, "O", true, true);
    h.tap({10, 10});
    EXPECT_TRUE(began.empty());
    // Disabling is enough to let touches through again; the blocker stays registered and its node
    // stays on top.
    blocker->setEnabled(false);
    h.tap({10, 10});
    EXPECT_EQ(began, (std::vector<size_t>{1}));
}

TEST_F(EventsFixture, ListenersOfNodesOutsideTheRunningSceneHearNothing) {
    Node* node = addNode(0, "node");
    listen(node, "A", true, false);
    auto loose = Node::create();
    // This node never joins a scene, so "L" must be missing from the log even while the other
    // listener hears.
    listen(loose, "L", true, false);
    int custom = 0;
    // A custom event listener tied to a node follows the same rule as touches: it is silent while
    // the node's scene is covered by another.
    dispatcher.addEventListenerWithSceneGraphPriority(CustomListener::create("ping", [&] { ++custom; }),
                                                      node);

    auto other = Scene::create();
    h.stage().pushScene(other);
    h.step();
    h.tap({10, 10});
    dispatcher.dispatchCustomEvent("ping");
    EXPECT_EQ(log, "");
    EXPECT_EQ(custom, 0);

    h.stage().popScene();
    h.step();
    h.tap({10, 10});
    dispatcher.dispatchCustomEvent("ping");
    EXPECT_EQ(log, "Ab Ae ");
    EXPECT_EQ(custom, 1);

    // Removing the node drops its listeners.
    const size_t before = dispatcher.listenerCount();
    node->removeFromParent();
    // The two that go are the touch listener "A" and the "ping" listener, both tied to this node.
    // The one on the loose node still counts.
    EXPECT_EQ(dispatcher.listenerCount(), before - 2);
}

TEST_F(EventsFixture, AddingAndRemovingDuringDispatchIsSafe) {
    Node* a = addNode(2, "a");
    Node* b = addNode(1, "b");
    TouchListener* lower = listen(b, "B", false, false);
    auto remover = TouchListener::create();
    // Runs first, as its node is on top, and changes the listener set while the touch is still
    // being dispatched. B loses its turn in this same touch, and the listener added here waits for
    // the next one, so the first log is just "Rb ". The local `remover` reference keeps the
    // listener alive while it removes itself from inside its own callback.
    remover->onTouchBegan = [&](Touch*) {
        log += "Rb ";
        dispatcher.removeEventListener(lower);
        dispatcher.removeEventListener(remover.get());
        listen(a, "N", false, false);  // hears from the next touch on
        return false;
    };
    dispatcher.addEventListenerWithSceneGraphPriority(remover, a);
    h.tap({10, 10});
    EXPECT_EQ(log, "Rb ");
    log.clear();
    h.tap({10, 10});
    EXPECT_EQ(log, "Nb ");
}

TEST_F(EventsFixture, MouseButtonsWheelAndTouchEmulation) {
    Node* node = addNode(0, "node");
    std::vector<int> downs;
    float scroll = 0;
    Vec2 at;
    auto mouse = MouseListener::create();
    mouse->onMouseDown = [&](const MouseEvent& e) {
        downs.push_back(e.button);
        at = e.location;
    };
    mouse->onMouseScroll = [&](const MouseEvent& e) { scroll += e.scrollY; };
    dispatcher.addEventListenerWithSceneGraphPriority(mouse, node);
    listen(node, "T", true, false);

    h.rightClick({200, 300});
    EXPECT_EQ(downs, (std::vector<int>{kMouseRight}));
    EXPECT_EQ(at, Vec2(200, 300));
    EXPECT_EQ(log, "") << "the right button is no touch";
    // The left button reaches both listeners: the mouse listener records the press, and the same
    // press, move and release arrive as a touch.
    h.mouseDown({50, 60}, kMouseLeft);
    h.mouseMove({55, 60});
    h.mouseUp({55, 60}, kMouseLeft);
    EXPECT_EQ(downs, (std::vector<int>{kMouseRight, kMouseLeft}));
    EXPECT_EQ(log, "Tb Tm Te ");
    h.wheel({10, 10}, 2);
    h.wheel({10, 10}, -0.5f);
    // 2 - 0.5 is exact in binary floating point, so plain equality works.
    EXPECT_EQ(scroll, 1.5f);
}

TEST_F(EventsFixture, ASwallowingMouseListenerKeepsEveryMouseEventFromTheNodesBelow) {
    for (const bool swallows : {false, true}) {
        scene->removeAllChildren();
        std::string heard;
        // Callbacks hold `heard` by reference and it ends with each pass of the loop. The removal
        // at the top of the next pass drops them before new input could reach the dead string.
        auto listenMouse = [&](Node* node, const std::string& tag) {
            auto mouse = MouseListener::create();
            mouse->onMouseDown = [&heard, tag](const MouseEvent&) { heard += tag + "d "; };
            mouse->onMouseUp = [&heard, tag](const MouseEvent&) { heard += tag + "u "; };
            mouse->onMouseScroll = [&heard, tag](const MouseEvent&) { heard += tag + "w "; };
            dispatcher.addEventListenerWithSceneGraphPriority(mouse, node);
            // The local reference ends here; the pointer stays usable because the dispatcher holds
            // the registered listener.
            return mouse.get();
        };
        listenMouse(addNode(0, "screen"), "S");
        listenMouse(addNode(1, "dialog"), "D")->setSwallowMouse(swallows);
        h.rightClick({10, 10});
        h.wheel({10, 10}, 1);
        // Swallowing covers the release and the wheel as well as the press. Without it each event
        // goes to the dialog and then the screen before the next event starts.
        EXPECT_EQ(heard, swallows ? "Dd Du Dw " : "Dd Sd Du Su Dw Sw ");
    }
}

TEST_F(EventsFixture, KeysAndCustomEventsByName) {
    Node* node = addNode(0, "node");
    std::vector<KeyCode> released;
    auto keys = KeyListener::create();
    keys->onKeyReleased = [&](KeyCode k) { released.push_back(k); };
    dispatcher.addEventListenerWithSceneGraphPriority(keys, node);
    h.key(KeyCode::Back);
    h.key(KeyCode::Escape);
    EXPECT_EQ(released, (std::vector<KeyCode>{KeyCode::Back, KeyCode::Escape}));

    std::string heard;
    dispatcher.addCustomEventListener("A", [&] { heard += "a"; });
    dispatcher.addCustomEventListener("B", [&] { heard += "b"; });
    dispatcher.dispatchCustomEvent("A");
    // A name without listeners is simply ignored.
    dispatcher.dispatchCustomEvent("C");
    EXPECT_EQ(heard, "a");
    // Removal goes by name: the second "A" adds nothing while "B" still hears, which turns "a"
    // into "ab".
    dispatcher.removeCustomEventListeners("A");
    dispatcher.dispatchCustomEvent("A");
    dispatcher.dispatchCustomEvent("B");
    EXPECT_EQ(heard, "ab");
}

TEST_F(EventsFixture, ABeganOnAnIdStillDownCancelsTheOldTouchFirst) {
    Node* node = addNode(0, "node");
    TouchListener* l = listen(node, "T", true, false);
    // `listen` sets no cancel callback, so it is added here. The cancel arrives only because the
    // first touch was claimed.
    l->onTouchCancelled = [this](Touch*) { log += "Tc "; };
    h.fingerDown(3, {10, 10});
    h.fingerDown(3, {20, 20});  // the backend lost the first touch's end
    h.fingerUp(3, {20, 20});
    EXPECT_EQ(log, "Tb Tc Tb Te ");
}

TEST_F(EventsFixture, LongPressHoldsForExactlyItsTime) {
    // The board's hold: a 0.4 s one-shot scheduled when the finger goes down,
    // cancelled when it lifts.
    Node* node = addNode(0, "node");
    int holds = 0;
    auto l = TouchListener::create();
    l->onTouchBegan = [&](Touch*) {
        // The name passed here must match the one in `unschedule` below, or lifting the finger
        // would leave the timer running.
        node->scheduleOnce([&](float) { ++holds; }, 0.4f, "hold");
        return true;
    };
    l->onTouchEnded = [&](Touch*) { node->unschedule("hold"); };
    dispatcher.addEventListenerWithSceneGraphPriority(l, node);
    h.longPress({10, 10}, 0.38);
    EXPECT_EQ(holds, 0);
    // `holds` is not reset between the presses, so a total of 1 also shows that the shorter press
    // left no timer behind to fire late.
    h.longPress({10, 10}, 0.4);
    EXPECT_EQ(holds, 1);
}

TEST_F(EventsFixture, TouchLocationsAreInDesignCoordinates) {
    Node* node = addNode(0, "node");
    Vec2 start, end;
    auto l = TouchListener::create();
    // Claiming is required, as the end callback that reads both locations would not be called
    // otherwise.
    l->onTouchBegan = [](Touch*) { return true; };
    l->onTouchEnded = [&](Touch* t) {
        start = t->getStartLocation();
        end = t->getLocation();
    };
    dispatcher.addEventListenerWithSceneGraphPriority(l, node);
    h.drag({100, 1200}, {700, 20}, 3);
    // The start stays where the finger went down although three moves followed; only the current
    // location travels with it.
    EXPECT_EQ(start, Vec2(100, 1200));
    EXPECT_EQ(end, Vec2(700, 20));
}

}  // namespace
