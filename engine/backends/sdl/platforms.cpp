/*
 * Builds a Platform from SDL text, PNG decoding and audio, then installs it; the desktop gets real
 * sound, the headless one a recorder.
 */
#include "backends/platforms.h"

#include "backends/png_codec.h"
#include "backends/sdl_audio.h"
#include "backends/sdl_text_rasterizer.h"

namespace engine {

bool installDesktopPlatform() {
    Platform platform;
    platform.text = SdlTextRasterizer::create();
    if (!platform.text) {
        return false;
    }
    platform.images = std::make_shared<PngDecoder>();
    // Null when sound cannot start: the platform is installed all the same, whereas missing text
    // stops the installation.
    platform.audio = SdlAudio::create();
    installPlatform(std::move(platform));
    return true;
}

std::shared_ptr<RecordingAudio> installHeadlessPlatform() {
    Platform platform;
    platform.text = SdlTextRasterizer::create();
    if (!platform.text) {
        return nullptr;
    }
    auto audio = std::make_shared<RecordingAudio>();
    platform.images = std::make_shared<PngDecoder>();
    platform.audio = audio;
    installPlatform(std::move(platform));
    return audio;
}

}  // namespace engine
