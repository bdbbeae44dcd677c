#pragma once

// PNG through libpng, for the desktop and headless programs: the image
// decoder (every PNG the game ships, and the window icon) and the writer of
// screenshots. Nothing else of an image library is loaded.

#include <cstdint>
#include <span>
#include <string>

#include "engine/platform.h"

struct SDL_Surface;

namespace engine {

// Any PNG (palette, grey, 16-bit, interlaced) into RGBA8 with straight alpha,
// straight into the image's own buffer. Thread-safe: each call has its own
// decoder state.
class PngDecoder final : public ImageDecoder {
public:
    bool decode(std::span<const std::uint8_t> bytes, Image& out, std::string& error) override;
};

// The PNG file at `path` as an RGBA32 surface (caller frees), or null with
// the reason in `error`.
SDL_Surface* loadPngSurface(const std::string& path, std::string& error);

}  // namespace engine
