#pragma once

#include <memory>

namespace engine {
class Node;
}

// The heights between which a screen's clouds cross, shared by its clouds:
// a crossing reads it when it starts.
struct CloudBand {
    float lowY = 0;
    float highY = 0;
};

// Makes `cloud` drift across the screen again and again. Each crossing
// draws a fresh size and depth (larger clouds are nearer, drawn higher and
// faster), is turned round half the time, and goes from x = -150 at a random
// height within `band` 1100 units to the right in 10 to 60 s; then the cloud
// rests 1 to 5 s and the next crossing starts. Uses the engine's random
// generator. The drift runs in one per-frame callback of the cloud (key
// "cloudFlow") set up once, so crossings allocate nothing.
void cloudFlow(engine::Node* cloud, std::shared_ptr<const CloudBand> band);

// The band becomes `to` (the window changed shape): every drifting cloud
// among the children of `parent` moves to the same place within it, and
// the crossings to come use it.
void moveCloudBand(engine::Node& parent, CloudBand& band, CloudBand to);
