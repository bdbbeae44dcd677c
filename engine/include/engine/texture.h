#pragma once

// An image in memory that sprites draw from.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

enum class TextureFilter : uint8_t { Linear, Nearest };
enum class TextureWrap : uint8_t { Clamp, Repeat };

struct TextureParams {
    TextureFilter minFilter = TextureFilter::Linear;
    TextureFilter magFilter = TextureFilter::Linear;
    TextureWrap wrapS = TextureWrap::Clamp;
    TextureWrap wrapT = TextureWrap::Clamp;
    bool operator==(const TextureParams&) const = default;
};

// RGBA8 pixels (straight alpha, rows top to bottom), kept in memory until a
// renderer that holds its own copy releases them (releasePixels), so that
// any renderer (and the headless screenshot) can read them. Main thread,
// except that a texture that no other thread references may be handed over
// once (see ref.h).
class Texture : public Ref {
public:
    // `rgba` must hold width * height * 4 bytes; otherwise (or for a size
    // <= 0) the result is null.
    static RefPtr<Texture> create(int width, int height, std::vector<uint8_t> rgba);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return {float(_width), float(_height)}; }
    // Empty once released.
    const std::vector<uint8_t>& getPixels() const { return _pixels; }
    bool hasPixels() const { return !_pixels.empty(); }
    // Frees the pixels (the size stays): for the one renderer that draws the
    // texture, once it holds the pixels itself. Const because renderers are
    // handed textures as the draw list keeps them; updatePixels brings
    // pixels again.
    void releasePixels() const;

    // Replaces the pixels (same size rules as create); bumps the version.
    bool updatePixels(int width, int height, std::vector<uint8_t> rgba);
    // Changes whenever pixels or parameters change, so a renderer knows when
    // its cached copy is stale. Versions are unique across all textures of
    // the process: a texture made where a destroyed one lived never repeats
    // the old one's (texture, version) pair.
    uint64_t getVersion() const { return _version; }

    void setTexParameters(const TextureParams& params);
    const TextureParams& getTexParameters() const { return _params; }

    // A slot where a renderer keeps its own handle (a GPU texture, say). It is
    // released with the texture. The engine never looks inside.
    std::shared_ptr<void>& backendSlot() const { return _backendSlot; }

    Texture();

private:
    int _width = 0;
    int _height = 0;
    mutable std::vector<uint8_t> _pixels;
    uint64_t _version;
    TextureParams _params;
    mutable std::shared_ptr<void> _backendSlot;
};

}  // namespace engine
