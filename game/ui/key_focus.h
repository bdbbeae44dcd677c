#pragma once

#include <functional>
#include <vector>

#include "engine/node.h"
#include "engine/ref.h"

namespace engine {
class Widget;
}

// The keyboard's focus over the buttons of one screen or dialog: Tab or the
// arrows move it, Enter presses what it is on. It shows as a frame around
// the focused control, appears with the first key that moves it and hides
// with the next touch or mouse input (KeyFocus::pointerUsed).
//
// The owner gives the controls in focus order each time they are needed
// (they may come and go), each with what pressing it does. Main thread only.
class KeyFocus {
public:
    struct Target {
        engine::Node* node = nullptr;
        std::function<void()> press;
    };
    using Targets = std::function<std::vector<Target>()>;

    // A button as a target: pressing it sounds and acts as a tap would.
    static Target button(engine::Widget* button);
    // Every button below `root` that is shown, enabled and takes touches,
    // in drawing order.
    static std::vector<Target> buttonsBelow(engine::Node* root);

    explicit KeyFocus(Targets targets);
    ~KeyFocus();
    KeyFocus(const KeyFocus&) = delete;
    KeyFocus& operator=(const KeyFocus&) = delete;

    // Shows the focus on `node` (one of the targets), or, when it is not
    // one, on the first target. Nothing when there is no target.
    void show(engine::Node* node = nullptr);
    void hide();
    bool isShown() const;
    // The focused node while shown, else null.
    engine::Node* focused() const;

    // Hidden: shows it where it was last (or on the first target). Shown:
    // moves it `step` targets on, wrapping round.
    void move(int step);
    // Presses the focused target; false when the focus is hidden or on
    // nothing that is still a target.
    bool press();

    // The player last used the keyboard (a key went down since the last
    // touch or mouse input): a dialog that opens then shows its focus.
    static bool keyboardInUse();
    static void keyUsed();
    // A touch or the mouse was used: every focus hides.
    static void pointerUsed();

private:
    int indexOf(const std::vector<Target>& targets, const engine::Node* node) const;
    void frame(engine::Node* node);

    Targets _targets;
    engine::RefPtr<engine::Node> _ring;
    engine::Node* _last = nullptr;  // where the focus was when it was hidden; compared only
};
