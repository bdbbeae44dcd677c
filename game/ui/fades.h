#pragma once

namespace engine {
class Node;
}

// The fade-in of a screen as it comes.
class Fades {
public:
    // Fades the screen in: a black sprite over the visible area, named
    // "transition_fade_in", drawn above everything (global z 10000), fading
    // out in 0.3 s and then removing itself. Does nothing while `node`
    // already has one.
    static void showTransition(engine::Node* node);
    // A fade under way covers the visible area again, once it has changed.
    static void fitTransition(engine::Node* node);
};
