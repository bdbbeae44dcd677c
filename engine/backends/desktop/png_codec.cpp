/*
 * Moves pictures between PNG bytes, RGBA8 images and SDL surfaces through libpng's simplified API.
 * Loading reads the file, decodes it into an Image and copies that into a new surface. Saving
 * converts the surface to RGBA32 if needed, encodes it in memory and then writes the file.
 */
#include "backends/png_codec.h"

#include <SDL.h>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "backends/offscreen_renderer.h"
#include "engine/files.h"
#include "engine/log.h"

namespace engine {

bool PngDecoder::decode(std::span<const std::uint8_t> bytes, Image& out, std::string& error) {
    if (bytes.empty()) {
        error = "empty file";
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        error = image.message;
        return false;
    }
    // Reading the header filled in the file's own format; overwriting it asks libpng to convert,
    // and PNG_IMAGE_SIZE below depends on it.
    image.format = PNG_FORMAT_RGBA;
    // Checked before the buffer is sized, which bounds it to 16384 x 16384 x 4 bytes, 1 GiB.
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        png_image_free(&image);
        error = "image size out of range";
        return false;
    }
    // From here `out` is changed even if decoding then fails, so its contents count only after
    // true.
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) == 0) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

SDL_Surface* loadPngSurface(const std::string& path, std::string& error) {
    const std::optional<std::vector<std::uint8_t>> bytes = Files::shared().readBytes(path);
    if (!bytes) {
        error = "cannot be read";
        return nullptr;
    }
    Image image;
    if (!PngDecoder().decode(*bytes, image, error)) {
        return nullptr;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    // Image rows are packed while surface rows start `pitch` bytes apart, so each is copied alone:
    // at width 3, row 2 is read from byte 24.
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch,
                    image.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width) * 4,
                    static_cast<size_t>(image.width) * 4);
    }
    return surface;
}

bool savePngFile(SDL_Surface* surface, const std::string& path) {
    SDL_Surface* rgba = surface->format->format == SDL_PIXELFORMAT_RGBA32
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba == nullptr) {
        logf("the picture %s cannot be written: %s", path.c_str(), SDL_GetError());
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(rgba->w);
    image.height = static_cast<png_uint_32>(rgba->h);
    image.format = PNG_FORMAT_RGBA;
    // Made in memory, then written in one checked step: libpng's own file
    // writer removes the path when a write fails, which, for a device such as
    // /dev/full written by root, removes the device.
    std::vector<std::uint8_t> png;
    png_alloc_size_t size = 0;
    SDL_LockSurface(rgba);
    // Without a buffer this runs the encoder just to learn the size; the second call then writes
    // into a buffer that large.
    bool ok = png_image_write_get_memory_size(image, size, 0, rgba->pixels, rgba->pitch, nullptr) != 0;
    if (ok) {
        png.resize(size);
        ok = png_image_write_to_memory(&image, png.data(), &size, 0, rgba->pixels, rgba->pitch, nullptr) != 0;
    }
    SDL_UnlockSurface(rgba);
    // Only a converted copy is freed here; the caller keeps its own surface.
    if (rgba != surface) {
        SDL_FreeSurface(rgba);
    }
    if (!ok) {
        logf("the picture %s cannot be made: %s", path.c_str(), image.message);
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // After a short write the file must still be closed, so the next statement calls fclose before
    // it looks at `written`.
    bool written = file != nullptr && std::fwrite(png.data(), 1, size, file) == size;
    // A full disk often shows only when the buffer is flushed at the close.
    written = file != nullptr && std::fclose(file) == 0 && written;
    if (!written) {
        logf("the picture %s cannot be written: %s", path.c_str(), std::strerror(errno));
    }
    return written;
}

}  // namespace engine
