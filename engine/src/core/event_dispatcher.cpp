/*
 * Holds the registered listeners in one list and delivers custom, touch, mouse and key events to
 * them. A dispatch asks ordered for the matching listeners, then checks each with hears just
 * before calling it, because an earlier callback may have changed things. Removal only marks a
 * listener while a dispatch is running; the outermost endDispatch sweeps the list through compact.
 * That keeps the raw pointers in the order being walked valid, even when callbacks remove
 * listeners or start further dispatches.
 */
#include "engine/events.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/node.h"

#include "deferred_removal.h"

namespace engine {

EventDispatcher::EventDispatcher() = default;

// Others may still hold references to these listeners, so they are released from their
// registration here and can be added to another dispatcher.
EventDispatcher::~EventDispatcher() {
    for (auto& listener : _listeners) {
        listener->_registered = false;
        listener->_node = nullptr;
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(RefPtr<EventListener> listener, Node* node) {
    if (!node) {
        log("EventDispatcher: listener without a node; not registered");
        return;
    }
    registerListener(std::move(listener), node, 0);
}

// Priority 0 is turned into 1, so it is heard after the scene graph's listeners and ties with a
// real 1 by order of registration.
void EventDispatcher::addEventListenerWithFixedPriority(RefPtr<EventListener> listener, int priority) {
    registerListener(std::move(listener), nullptr, priority == 0 ? 1 : priority);
}

// A listener can be registered once at a time, but may be added again after removal, which is why
// _removed is reset. One added by a callback is missing from an order that has already been built.
void EventDispatcher::registerListener(RefPtr<EventListener> listener, Node* node, int priority) {
    if (!listener) {
        return;
    }
    if (listener->_registered) {
        log("EventDispatcher: listener is already registered");
        return;
    }
    listener->_registered = true;
    listener->_removed = false;
    listener->_node = node;
    listener->_fixedPriority = priority;
    listener->_order = ++_order;
    if (node) {
        // collectNodeOrder reads this count to pick out nodes with listeners, so registration and
        // removal must keep it in step.
        ++node->_listenerCount;
    }
    _listeners.push_back(std::move(listener));
}

// The returned pointer carries no reference of its own; the dispatcher's list keeps the listener
// alive while it is registered.
CustomListener* EventDispatcher::addCustomEventListener(const std::string& name,
                                                        std::function<void()> callback) {
    RefPtr<CustomListener> listener = CustomListener::create(name, std::move(callback));
    CustomListener* raw = listener.get();
    addEventListenerWithFixedPriority(std::move(listener), 1);
    return raw;
}

// Null and unregistered listeners are ignored, so removing twice does no harm. During a dispatch
// the list's reference stays until the sweep, so a callback can remove its own listener. Outside
// one, the sweep runs at once and may destroy the listener.
void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->_registered) {
        return;
    }
    listener->_registered = false;
    listener->_removed = true;
    if (listener->_node) {
        --listener->_node->_listenerCount;
        listener->_node = nullptr;
    }
    _needsCompaction = true;
    if (_depth == 0) {
        compact();
    }
}

void EventDispatcher::removeEventListenersForNode(Node* node) {
    for (size_t i = 0; i < _listeners.size() && node->_listenerCount > 0; ++i) {
        if (_listeners[i]->_node == node) {
            removeEventListener(_listeners[i].get());
        }
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
    for (size_t i = 0; i < _listeners.size(); ++i) {
        EventListener* listener = _listeners[i].get();
        if (listener->_kind == EventListener::Kind::Custom &&
            static_cast<CustomListener*>(listener)->_name == name) {
            removeEventListener(listener);
        }
    }
}

void EventDispatcher::removeAllEventListeners() {
    for (size_t i = 0; i < _listeners.size(); ++i) {
        removeEventListener(_listeners[i].get());
    }
}

size_t EventDispatcher::listenerCount() const {
    // Listeners marked during a dispatch are still in the list, so its size would count too many.
    return size_t(std::count_if(_listeners.begin(), _listeners.end(),
                                [](const RefPtr<EventListener>& l) { return l->_registered; }));
}

bool EventDispatcher::hears(const EventListener* listener) const {
    // Removal also clears _node, so without this test a removed scene graph listener would pass
    // below as one with a fixed priority.
    if (listener->_removed || !listener->_enabled) {
        return false;
    }
    return !listener->_node || listener->_node->isRunning();
}

void EventDispatcher::collectNodeOrder(Node* node) {
    // Drawing order, hidden nodes included: children below 0, the node, the rest.
    const auto& children = node->getChildren();
    size_t i = 0;
    // Relies on the children being sorted by local z-order: the first one at 0 or above ends this
    // loop.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        collectNodeOrder(children[i].get());
    }
    if (node->_listenerCount > 0) {
        _nodeOrder.push_back(node);
    }
    for (; i < children.size(); ++i) {
        collectNodeOrder(children[i].get());
    }
}

// Builds the order for one kind: negative fixed priorities, then scene graph listeners, then
// positive ones. Must be called inside a dispatch, as _depth picks the buffer and has to be at
// least 1. Each nesting level has its own buffer, so a dispatch begun in a callback does not
// overwrite its caller's order. A second call at the same level does overwrite the first result.
std::vector<EventListener*>& EventDispatcher::ordered(EventListener::Kind kind, const std::string* name) {
    if (_orderBuffers.size() < size_t(_depth)) {
        _orderBuffers.resize(size_t(_depth));
    }
    std::vector<EventListener*>& out = _orderBuffers[size_t(_depth) - 1];
    out.clear();
    auto matches = [&](const EventListener* l) {
        return l->_registered && l->_kind == kind &&
               (!name || static_cast<const CustomListener*>(l)->_name == *name);
    };
    auto addFixed = [&](bool negative) {
        const size_t first = out.size();
        for (const auto& l : _listeners) {
            if (matches(l.get()) && !l->_node && (l->_fixedPriority < 0) == negative) {
                out.push_back(l.get());
            }
        }
        // Sorts only the part just added, leaving what is already in the buffer in place. Equal
        // priorities keep their order in the list.
        std::stable_sort(out.begin() + std::ptrdiff_t(first), out.end(),
                         [](const EventListener* a, const EventListener* b) {
                             return a->_fixedPriority < b->_fixedPriority;
                         });
    };

    addFixed(true);
    bool anySceneGraph = false;
    for (const auto& l : _listeners) {
        anySceneGraph = anySceneGraph || (matches(l.get()) && l->_node);
    }
    // The tree is walked only if some matching listener belongs to a node. With no running scene,
    // those listeners are left out altogether.
    if (anySceneGraph && _runningScene) {
        _nodeOrder.clear();
        collectNodeOrder(_runningScene);
        // Global z-order reorders drawing stably; listeners follow it.
        for (size_t i = 1; i < _nodeOrder.size(); ++i) {
            Node* moving = _nodeOrder[i];
            size_t j = i;
            // Ties stay in drawing order. Nodes A, B, C with global z 0, 1, 0 become A, C, B, so B
            // hears first, then C, then A.
            while (j > 0 && moving->getGlobalZOrder() < _nodeOrder[j - 1]->getGlobalZOrder()) {
                _nodeOrder[j] = _nodeOrder[j - 1];
                --j;
            }
            _nodeOrder[j] = moving;
        }
        // Drawn last hears first.
        for (auto it = _nodeOrder.rbegin(); it != _nodeOrder.rend(); ++it) {
            for (const auto& l : _listeners) {
                if (l->_node == *it && matches(l.get())) {
                    out.push_back(l.get());
                }
            }
        }
    }
    addFixed(false);
    return out;
}

void EventDispatcher::endDispatch() {
    // A nested dispatch must not sweep, since the outer ones still hold plain pointers to
    // listeners that may be marked.
    if (--_depth == 0) {
        compact();
    }
}

void EventDispatcher::compact() {
    if (!_needsCompaction) {
        return;
    }
    // Cleared before the sweep, because destroying a listener can remove others; that sets the
    // flag again and lets the nested call do its own sweep.
    _needsCompaction = false;
    sweepDead(
        _listeners, _graveyard, [](const RefPtr<EventListener>& l) { return !l->_registered; },
        [](RefPtr<EventListener>& l) { return std::move(l); });
    emptyGraveyard(_graveyard);
}

// ---- Dispatch ------------------------------------------------------------------------------------

void EventDispatcher::dispatchCustomEvent(const std::string& name) {
    beginDispatch();
    for (EventListener* l : ordered(EventListener::Kind::Custom, &name)) {
        auto* custom = static_cast<CustomListener*>(l);
        if (hears(custom) && custom->_callback) {
            custom->_callback();
        }
    }
    endDispatch();
}

// Offers each touch to the one-by-one listeners first, then hands whatever was not swallowed to
// the multi-touch listeners in one call. If touches 1 and 2 begin and a swallowing listener claims
// 1, the multi-touch listeners get only 2.
void EventDispatcher::dispatchTouches(InputEvent::Type phase, const std::vector<Touch*>& touches) {
    if (touches.empty()) {
        return;
    }
    beginDispatch();
    const bool began = phase == InputEvent::Type::TouchBegan;
    const bool ending = phase == InputEvent::Type::TouchEnded || phase == InputEvent::Type::TouchCancelled;
    _remaining.assign(touches.begin(), touches.end());

    std::vector<EventListener*>& oneByOne = ordered(EventListener::Kind::Touch, nullptr);
    for (Touch* touch : touches) {
        const int id = touch->getId();
        for (EventListener* l : oneByOne) {
            auto* listener = static_cast<TouchListener*>(l);
            bool claimed = false;
            if (began) {
                claimed = hears(listener) && listener->onTouchBegan && listener->onTouchBegan(touch);
                // A listener that removes itself in onTouchBegan gets no id stored, yet returning
                // true can still swallow this touch.
                if (claimed && !listener->_removed) {
                    listener->_claimed.push_back(id);
                }
            } else {
                auto it = std::find(listener->_claimed.begin(), listener->_claimed.end(), id);
                // Later phases reach only listeners that claimed this touch when it began.
                if (it == listener->_claimed.end()) {
                    continue;
                }
                claimed = true;
                // The claim is dropped before the handler runs and even if the listener is
                // disabled, so a finished touch leaves no id behind.
                if (ending) {
                    listener->_claimed.erase(it);
                }
                if (hears(listener)) {
                    const auto& handler = phase == InputEvent::Type::TouchMoved ? listener->onTouchMoved
                                          : phase == InputEvent::Type::TouchEnded
                                              ? listener->onTouchEnded
                                              : listener->onTouchCancelled;
                    if (handler) {
                        handler(touch);
                    }
                }
            }
            // A claimed touch stays swallowed even while its listener is disabled or its node is
            // not running; the break also keeps it from later one-by-one listeners.
            if (claimed && listener->_swallow) {
                std::erase(_remaining, touch);
                break;
            }
        }
    }

    if (!_remaining.empty()) {
        for (EventListener* l : ordered(EventListener::Kind::MultiTouch, nullptr)) {
            auto* listener = static_cast<MultiTouchListener*>(l);
            if (!hears(listener)) {
                continue;
            }
            const auto& handler = began                                   ? listener->onTouchesBegan
                                  : phase == InputEvent::Type::TouchMoved ? listener->onTouchesMoved
                                  : phase == InputEvent::Type::TouchEnded ? listener->onTouchesEnded
                                                                          : listener->onTouchesCancelled;
            if (handler) {
                handler(_remaining);
            }
        }
    }
    endDispatch();
}

void EventDispatcher::dispatchMouse(InputEvent::Type type, const MouseEvent& event) {
    beginDispatch();
    for (EventListener* l : ordered(EventListener::Kind::Mouse, nullptr)) {
        auto* listener = static_cast<MouseListener*>(l);
        if (!hears(listener)) {
            continue;
        }
        const auto& handler = type == InputEvent::Type::MouseDown   ? listener->onMouseDown
                              : type == InputEvent::Type::MouseUp   ? listener->onMouseUp
                              : type == InputEvent::Type::MouseMove ? listener->onMouseMove
                                                                    : listener->onMouseScroll;
        if (handler) {
            handler(event);
        }
        // Swallowing ends the walk even if this listener has no handler for the event type; a
        // listener that fails hears never gets this far.
        if (listener->_swallow) {
            break;
        }
    }
    endDispatch();
}

// Keys cannot be swallowed: each listener that hears gets the key, in the order built above.
void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    beginDispatch();
    for (EventListener* l : ordered(EventListener::Kind::Key, nullptr)) {
        auto* listener = static_cast<KeyListener*>(l);
        if (!hears(listener)) {
            continue;
        }
        const auto& handler = pressed ? listener->onKeyPressed : listener->onKeyReleased;
        if (handler) {
            handler(key);
        }
    }
    endDispatch();
}

}  // namespace engine
