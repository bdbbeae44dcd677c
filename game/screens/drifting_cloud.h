#pragma once

namespace engine {
class Node;
}

// One crossing of a drifting cloud, again and again: a fresh random size
// and depth (larger clouds are nearer, drawn higher and faster), turned
// round half the time, from x = -150 at a random height between `lowY` and
// `highY` across 1100 units to the right in 10 to 60 s; then a rest of 1 to
// 5 s and the next crossing. Uses the engine's random generator.
void cloudFlow(engine::Node* cloud, float lowY, float highY);
