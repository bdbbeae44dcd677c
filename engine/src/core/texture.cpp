/*
 * Keeps RGBA pixels and sampling parameters under a version number drawn from one process-wide
 * counter. New pixels or changed parameters take a fresh number, while a rejected update leaves
 * the texture as it was.
 */
#include "engine/texture.h"

#include <atomic>

#include "engine/log.h"

namespace engine {
namespace {

// Textures are made on the loader thread too.
uint64_t nextVersion() {
    static std::atomic<uint64_t> last{0};
    // Relaxed order is enough: callers need distinct numbers, not ordering of other memory. The
    // first is 1.
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

bool validPixels(int width, int height, const std::vector<uint8_t>& rgba) {
    // The sign tests come first, so a negative size never reaches the unsigned casts; 2 x 3 needs
    // 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        logf("texture: %d x %d needs %zu bytes of RGBA, got %zu", width, height,
             width > 0 && height > 0 ? size_t(width) * size_t(height) * 4 : size_t(0), rgba.size());
        return false;
    }
    return true;
}

}  // namespace

Texture::Texture() : _version(nextVersion()) {}

RefPtr<Texture> Texture::create(int width, int height, std::vector<uint8_t> rgba) {
    if (!validPixels(width, height, rgba)) {
        return nullptr;
    }
    RefPtr<Texture> texture = makeRef<Texture>();
    texture->_width = width;
    texture->_height = height;
    texture->_pixels = std::move(rgba);
    return texture;
}

bool Texture::updatePixels(int width, int height, std::vector<uint8_t> rgba) {
    if (!validPixels(width, height, rgba)) {
        return false;
    }
    _width = width;
    _height = height;
    _pixels = std::move(rgba);
    _version = nextVersion();
    return true;
}

void Texture::releasePixels() const {
    // Swapping with an empty temporary gives up the capacity, which clear() would keep. Size and
    // version stay unchanged.
    std::vector<uint8_t>().swap(_pixels);
}

void Texture::setTexParameters(const TextureParams& params) {
    if (!(params == _params)) {
        _params = params;
        _version = nextVersion();
    }
}

}  // namespace engine
