#pragma once

#include <string>

#include "engine/button.h"
#include "engine/sprite.h"

// Image helpers every screen uses.

// The image file tiled over `size` at its natural size (linear filtering,
// repeat wrap in both directions); null when the file is missing.
engine::RefPtr<engine::Sprite> createTiledSprite(const std::string& file, engine::Size size);
// Tiles a sprite made by createTiledSprite over `size` instead.
void setTiledSize(engine::Sprite& sprite, engine::Size size);

// A button of sprite-cache frames ("" for none); a plain button when a named
// frame is missing, so that a screen keeps its layout.
engine::RefPtr<engine::Button> createFrameButton(const std::string& normal, const std::string& pressed,
                                                 const std::string& disabled = "");
