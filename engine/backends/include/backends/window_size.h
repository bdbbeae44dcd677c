#pragma once

// The desktop window's size: the zoom it opens at on a screen of a given
// size, and the size the player last left it at, kept in the settings store.

#include <optional>

namespace engine {

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

// Height the window's frame (title bar, borders) may take beyond the usable
// area, in screen points.
inline constexpr int kWindowFrameAllowance = 80;

// The largest zoom, from 0.5 to 2, at which a view of `width` x `height`
// design points, with room for the window's frame, fits in `usable` (the
// display's usable area in screen points); 0.5 when even that does not fit.
float chooseWindowZoom(float width, float height, WindowSize usable);

// The size the window was last left at, when one was kept and it still fits
// in `usable` with room for the frame (an empty `usable` accepts any size).
std::optional<WindowSize> loadWindowSize(WindowSize usable);
// Keeps the size for the next start; false after a log line.
bool saveWindowSize(WindowSize size);

}  // namespace engine
