#pragma once

#include <string>

#include "engine/button.h"

// The standard dialog button: the common dialog button images, nine-sliced, at
// `size`, named and titled `text` (grey, 0.4 of the height), clicking
// `onClick`. Null when its images are missing. The click sound comes from the
// dialog it is added to, when that enters the screen.
engine::RefPtr<engine::Button> createBtn(const std::string& text, const engine::Size& size,
                                         engine::Widget::ClickHandler onClick);
