#pragma once

// EventDispatcher and its listeners: touches (one at a time or all at once),
// mouse, keys and custom events by name.
//
// Priority. A listener is attached either to a node (scene-graph priority)
// or with a fixed priority. Scene-graph listeners hear in reverse drawing
// order: the node drawn on top first (drawing order = the visit order by
// local z-order, then stably by global z-order). Fixed priorities below 0
// hear before every scene-graph listener, those above 0 after them; lower
// numbers first, ties in the order added.
//
// Who hears. A disabled listener hears nothing. A scene-graph listener hears
// only while its node is running (in the running scene), whether visible or
// not. Cleaning a node up (removal with cleanup, destruction) removes its
// listeners.
//
// Touches. Each began touch goes first to the one-at-a-time TouchListeners
// in priority order: a listener claims it by returning true from
// onTouchBegan, then gets that touch's moved / ended / cancelled events; a
// claiming listener with swallowing on keeps the touch from every listener
// after it (including the all-at-once ones). The touches left go to the
// MultiTouchListeners, all touches of one event at once, in priority order.
//
// Adding and removing listeners while an event is dispatched is safe: a
// listener added during dispatch first hears the next event; a removed one
// hears nothing more. Main thread only.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/ref.h"

namespace engine {

class Node;
class EventDispatcher;

class EventListener : public Ref {
public:
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // The node it is attached to (null for fixed priority or unregistered).
    Node* getNode() const { return _node; }
    // True while registered with a dispatcher.
    bool isRegistered() const { return _registered; }

    enum class Kind : uint8_t { Touch, MultiTouch, Mouse, Key, Custom };
    Kind getKind() const { return _kind; }

protected:
    explicit EventListener(Kind kind) : _kind(kind) {}

private:
    friend class EventDispatcher;
    Kind _kind;
    bool _enabled = true;
    bool _registered = false;
    bool _removed = false;
    Node* _node = nullptr;
    int _fixedPriority = 0;
    uint64_t _order = 0;
};

// One touch at a time.
class TouchListener : public EventListener {
public:
    static RefPtr<TouchListener> create() { return makeRef<TouchListener>(); }

    // Return true to claim the touch. Without onTouchBegan nothing is claimed.
    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

    // When on, a touch this listener claims reaches no later listener.
    void setSwallowTouches(bool swallow) { _swallow = swallow; }
    bool isSwallowTouches() const { return _swallow; }

    TouchListener() : EventListener(Kind::Touch) {}

private:
    friend class EventDispatcher;
    bool _swallow = false;
    std::vector<int> _claimed;  // ids of the touches this listener claimed
};

// All touches of an event at once.
class MultiTouchListener : public EventListener {
public:
    static RefPtr<MultiTouchListener> create() { return makeRef<MultiTouchListener>(); }

    std::function<void(const std::vector<Touch*>&)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&)> onTouchesCancelled;

    MultiTouchListener() : EventListener(Kind::MultiTouch) {}
};

struct MouseEvent {
    int button = 0;     // MouseButton: 0 left, 1 right, 2 middle
    Vec2 location;      // design coordinates, y up
    float scrollX = 0;  // wheel
    float scrollY = 0;  // wheel; positive when turned towards the user
};

class MouseListener : public EventListener {
public:
    static RefPtr<MouseListener> create() { return makeRef<MouseListener>(); }

    std::function<void(const MouseEvent&)> onMouseDown;
    std::function<void(const MouseEvent&)> onMouseUp;
    std::function<void(const MouseEvent&)> onMouseMove;
    std::function<void(const MouseEvent&)> onMouseScroll;

    // When on, every mouse event this listener hears reaches no later
    // listener (a modal layer over a screen keeps the screen from hearing).
    void setSwallowMouse(bool swallow) { _swallow = swallow; }
    bool isSwallowMouse() const { return _swallow; }

    MouseListener() : EventListener(Kind::Mouse) {}

private:
    friend class EventDispatcher;
    bool _swallow = false;
};

class KeyListener : public EventListener {
public:
    static RefPtr<KeyListener> create() { return makeRef<KeyListener>(); }

    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;

    KeyListener() : EventListener(Kind::Key) {}
};

// Hears dispatchCustomEvent(name) for its name.
class CustomListener : public EventListener {
public:
    static RefPtr<CustomListener> create(const std::string& name, std::function<void()> callback) {
        return makeRef<CustomListener>(name, std::move(callback));
    }
    CustomListener(std::string name, std::function<void()> callback)
        : EventListener(Kind::Custom), _name(std::move(name)), _callback(std::move(callback)) {}
    const std::string& getEventName() const { return _name; }

private:
    friend class EventDispatcher;
    std::string _name;
    std::function<void()> _callback;
};

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Registers `listener` for `node` (non-null). A listener can be
    // registered once; a second registration is refused (logged).
    void addEventListenerWithSceneGraphPriority(RefPtr<EventListener> listener, Node* node);
    // Registers with a fixed priority (0 is treated as 1: after the scene graph).
    void addEventListenerWithFixedPriority(RefPtr<EventListener> listener, int priority);
    // Convenience: a fixed-priority (1) custom listener; returns it.
    CustomListener* addCustomEventListener(const std::string& name, std::function<void()> callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForNode(Node* node);
    void removeCustomEventListeners(const std::string& name);
    void removeAllEventListeners();

    // Calls every custom listener of that name that hears (see above).
    void dispatchCustomEvent(const std::string& name);

    // Input, already in design coordinates; the stage calls these.
    void dispatchTouches(InputEvent::Type phase, const std::vector<Touch*>& touches);
    void dispatchMouse(InputEvent::Type type, const MouseEvent& event);
    void dispatchKey(KeyCode key, bool pressed);

    // The scene whose nodes' listeners may hear (the stage sets it to the
    // running scene).
    void setRunningScene(Node* scene) { _runningScene = scene; }

    size_t listenerCount() const;

private:
    void registerListener(RefPtr<EventListener> listener, Node* node, int priority);
    bool hears(const EventListener* listener) const;
    // The listeners of one kind (and name, for custom events) in the order
    // they hear, in a buffer of its own for each nesting level of dispatch.
    std::vector<EventListener*>& ordered(EventListener::Kind kind, const std::string* name);
    void collectNodeOrder(Node* node);
    void beginDispatch() { ++_depth; }
    void endDispatch();
    void compact();

    std::vector<RefPtr<EventListener>> _listeners;
    // A deque, so that a nested dispatch adding a level leaves the outer
    // levels' buffers where they are.
    std::deque<std::vector<EventListener*>> _orderBuffers;
    std::vector<Node*> _nodeOrder;
    std::vector<Touch*> _remaining;
    std::vector<RefPtr<EventListener>> _graveyard;
    Node* _runningScene = nullptr;
    int _depth = 0;
    bool _needsCompaction = false;
    uint64_t _order = 0;
};

}  // namespace engine
