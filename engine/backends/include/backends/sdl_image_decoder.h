#pragma once

#include "engine/platform.h"

namespace engine {

// The browser build's decoder (the desktop's is PngDecoder, png_codec.h):
// PNG (and the other formats SDL_image was built with) decoded by SDL_image
// into RGBA8 with straight alpha. Thread-safe: every call works on its own
// surfaces, and SDL_image's decoders keep no shared state once initialised,
// which the constructor does on the calling (main) thread.
class SdlImageDecoder final : public ImageDecoder {
public:
    SdlImageDecoder();
    ~SdlImageDecoder() override;
    SdlImageDecoder(const SdlImageDecoder&) = delete;
    SdlImageDecoder& operator=(const SdlImageDecoder&) = delete;

    bool decode(std::span<const std::uint8_t> bytes, Image& out, std::string& error) override;
    // SDL keeps the last error per thread and frees it only for threads it
    // started itself.
    void releaseThreadState() override;
};

}  // namespace engine
