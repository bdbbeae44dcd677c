#pragma once

namespace engine {
class Node;
}

// Makes `cloud` drift across the screen again and again. Each crossing
// draws a fresh size and depth (larger clouds are nearer, drawn higher and
// faster), is turned round half the time, and goes from x = -150 at a random
// height between `lowY` and `highY` 1100 units to the right in 10 to 60 s;
// then the cloud rests 1 to 5 s and the next crossing starts. Uses the
// engine's random generator. The drift runs in one per-frame callback of the
// cloud (key "cloudFlow") set up once, so crossings allocate nothing.
void cloudFlow(engine::Node* cloud, float lowY, float highY);
