#pragma once

namespace engine {
class Node;
}

// The click sound of the buttons of a screen or dialog.
class ButtonSounds {
public:
    // Gives every button below (and including) `node` a touch handler that
    // plays "sound/btn.mp3" when a touch ends inside it, replacing the
    // button's earlier touch handler; click handlers stay.
    static void addEffectToBtn(engine::Node* node);
};
