#pragma once

// Shaking a node, as the board does when a mine goes off.

namespace engine {
class Node;
}

class Shaking {
public:
    // Shakes `node` around its current position: after `delay` seconds, moves
    // of `step` seconds (at least 0.016) to random points whose distance
    // slides from `startAmplitude` to `endAmplitude` points over `duration`,
    // then back to where it was. Draws from lrand48.
    static void shakeNode(engine::Node* node, float duration, float step, float delay, float startAmplitude,
                          float endAmplitude);
};
