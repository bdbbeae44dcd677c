/*
 * Moves a frame among the controls of a screen and presses the one it surrounds. The target list
 * is fetched anew for each show, move and press, and the frame's parent node is itself the record
 * of where the focus is. Live objects register in a shared list, through which pointer input hides
 * them together.
 */
#include "ui/key_focus.h"

#include <algorithm>
#include <climits>

#include "engine/button.h"
#include "ui/focus_frame.h"
#include "ui/node_walk.h"

namespace {

std::vector<KeyFocus*>& liveFocuses() {
    static std::vector<KeyFocus*> focuses;
    return focuses;
}

bool gKeyboardInUse = false;

// A node's own flag is not enough, since a hidden ancestor hides it as well.
bool shownInTree(const engine::Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

}  // namespace

KeyFocus::Target KeyFocus::button(engine::Widget* button) {
    return {button, [button] { button->press(); }};
}

std::vector<KeyFocus::Target> KeyFocus::buttonsBelow(engine::Node* root) {
    std::vector<Target> targets;
    NodeWalk::visitNode(root, [&targets](engine::Node* node) {
        auto* widget = dynamic_cast<engine::Button*>(node);
        if (widget && widget->isEnabled() && widget->isTouchEnabled() && shownInTree(widget)) {
            targets.push_back(button(widget));
        }
    });
    return targets;
}

KeyFocus::KeyFocus(Targets targets) : _targets(std::move(targets)) {
    liveFocuses().push_back(this);
}

// The ring is a child of some control and would stay on screen if it were not taken off here.
KeyFocus::~KeyFocus() {
    std::erase(liveFocuses(), this);
    if (_ring) {
        _ring->removeFromParent();
    }
}

bool KeyFocus::isShown() const {
    return focused() != nullptr;
}

engine::Node* KeyFocus::focused() const {
    return _ring && _ring->isVisible() ? _ring->getParent() : nullptr;
}

int KeyFocus::indexOf(const std::vector<Target>& targets, const engine::Node* node) const {
    for (size_t i = 0; i < targets.size(); ++i) {
        if (targets[i].node == node) {
            return int(i);
        }
    }
    return -1;
}

void KeyFocus::show(engine::Node* node) {
    const std::vector<Target> targets = _targets();
    if (targets.empty()) {
        hide();
        return;
    }
    const int index = indexOf(targets, node);
    // An index of -1, for a null or unknown node, becomes 0, the first target.
    frame(targets[size_t(std::max(index, 0))].node);
}

void KeyFocus::hide() {
    if (_ring && _ring->isVisible()) {
        // Kept for the next move. The node may be gone by then, so it is compared with the current
        // targets and not dereferenced.
        _last = _ring->getParent();
        _ring->setVisible(false);
    }
}

void KeyFocus::move(int step) {
    const std::vector<Target> targets = _targets();
    if (targets.empty()) {
        hide();
        return;
    }
    const int count = int(targets.size());
    const int index = indexOf(targets, focused());
    // Hidden, or on a control that is no longer a target: the focus comes back without taking the
    // step.
    if (index < 0) {
        show(_last);
        return;
    }
    // The remainder can be negative in C++, hence the added count: with 3 targets, index 0 and
    // step -1 give 2.
    frame(targets[size_t(((index + step) % count + count) % count)].node);
}

bool KeyFocus::press() {
    const std::vector<Target> targets = _targets();
    const int index = indexOf(targets, focused());
    if (index < 0) {
        return false;
    }
    // Pressing may replace or remove the targets: run a copy.
    const std::function<void()> press = targets[size_t(index)].press;
    press();
    return true;
}

void KeyFocus::frame(engine::Node* node) {
    if (!_ring) {
        _ring = FocusFrame::create();
    }
    if (_ring->getParent() != node) {
        _ring->removeFromParent();
        // The highest local order draws the ring after its siblings in the control.
        node->addChild(_ring, INT_MAX);
    }
    // Fitted again on each call, as the control may have changed size.
    FocusFrame::fit(_ring.get(), node->getContentSize());
    _ring->setVisible(true);
}

bool KeyFocus::keyboardInUse() {
    return gKeyboardInUse;
}

void KeyFocus::keyUsed() {
    gKeyboardInUse = true;
}

void KeyFocus::pointerUsed() {
    gKeyboardInUse = false;
    for (KeyFocus* focus : liveFocuses()) {
        focus->hide();
    }
}
