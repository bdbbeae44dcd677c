#pragma once

// Runs a step once every atlas of Atlases::textureList is in: the program's
// start-up options that open a screen or a dialog straight away need the
// frames those are built from.

#include <functional>

namespace engine {
class Stage;
}

// Calls `then` once, on the main thread, at the first "CE_TEXTURE_LOADED" on
// `stage` after which Atlases::isAllTextureLoaded() holds; later
// announcements call nothing. Call before the stage runs.
void whenAllTextureLoaded(engine::Stage& stage, std::function<void(engine::Stage&)> then);
