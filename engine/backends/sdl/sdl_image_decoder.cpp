/*
 * Decodes an encoded image held in memory into tightly packed RGBA bytes through SDL_image. Each
 * failure returns false with a reason in the error string and leaves the output image untouched,
 * because it is filled only after both the decoding and the format conversion have succeeded.
 */
#include "backends/sdl_image_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace engine {

SdlImageDecoder::SdlImageDecoder() {
    IMG_Init(IMG_INIT_PNG);
}

SdlImageDecoder::~SdlImageDecoder() {
    IMG_Quit();
}

bool SdlImageDecoder::decode(std::span<const std::uint8_t> bytes, Image& out, std::string& error) {
    if (bytes.empty()) {
        error = "empty file";
        return false;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (stream == nullptr) {
        error = SDL_GetError();
        return false;
    }
    // SDL_image closes the stream here even when decoding fails, so no path below frees it.
    SDL_Surface* decoded = IMG_Load_RW(stream, /*freesrc=*/1);
    if (decoded == nullptr) {
        error = IMG_GetError();
        return false;
    }
    // RGBA32 is R, G, B, A in memory order on every host; SDL_image gives
    // straight alpha, and the conversion keeps it.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (rgba == nullptr) {
        error = SDL_GetError();
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    const size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
    out.rgba.resize(rowBytes * static_cast<size_t>(rgba->h));
    SDL_LockSurface(rgba);
    // Rows are copied one by one because the surface's pitch may exceed width * 4; a row 3 pixels
    // wide gives 12 bytes whatever padding follows.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(out.rgba.data() + rowBytes * static_cast<size_t>(y),
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                    rowBytes);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

void SdlImageDecoder::releaseThreadState() {
    SDL_TLSCleanup();
}

}  // namespace engine
