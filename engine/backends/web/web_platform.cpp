#include "backends/web_platform.h"

#include <SDL_config.h>
#include <emscripten.h>

#include "backends/sdl_audio.h"
#include "backends/sdl_image_decoder.h"
#include "backends/sdl_text_rasterizer.h"
#include "engine/detached.h"
#include "engine/log.h"
#include "engine/settings_store.h"

// Sound effects start on worker threads while the browser mixes on the main
// thread: SDL's audio lock must be a real mutex.
#if defined(__EMSCRIPTEN_PTHREADS__) && defined(SDL_THREADS_DISABLED)
#error "the threaded browser build needs SDL2 built with threads (scripts/web/libs.sh)"
#endif

namespace engine {
namespace {

// After each write of the settings store the page copies the file system's
// changes to the browser's storage (kelvaraPersist coalesces a burst of
// writes into one save and reports a full or blocked storage on the page).
// With threads the write comes from a worker: the page's code runs on the
// main thread, and only once the write has returned are the files whole.
void persistAfterWrite() {
    // clang-format off
    MAIN_THREAD_ASYNC_EM_ASM({
        setTimeout(function() { if (Module.kelvaraPersist) Module.kelvaraPersist(); }, 0);
    });
    // clang-format on
}

}  // namespace

bool installWebPlatform() {
#ifdef __EMSCRIPTEN_PTHREADS__
    // The page is cross-origin isolated and runs the threaded build: detached
    // work and the texture loader run on worker threads, as on the desktop.
    log("web: threaded build: saves, sounds and texture decoding run on worker threads");
#else
    setDetachedMode(DetachedMode::EndOfFrame);
    log("web: build without threads: saves, sounds and texture decoding run at the end of each frame");
#endif
    SettingsStore::setWriteObserver(persistAfterWrite);
    Platform platform;
    platform.text = SdlTextRasterizer::create();
    if (!platform.text) {
        return false;
    }
    platform.images = std::make_shared<SdlImageDecoder>();
    platform.audio = SdlAudio::create();
    installPlatform(std::move(platform));
    return true;
}

}  // namespace engine
