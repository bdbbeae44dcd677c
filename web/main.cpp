// The browser program: the game on the page's canvas. The browser calls one
// frame per animation frame (emscripten_set_main_loop); nothing blocks.
// The page passes its URL's query as arguments: "?play=easy", "?lang=ja",
// "?play=level&level=3", "?open=settings" become --play easy, --lang ja,
// --play level 3, --open settings.

#include <emscripten.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/web_front_end.h"
#include "backends/web_platform.h"
#include "config/config.h"
#include "engine/application.h"
#include "engine/detached.h"
#include "engine/settings_store.h"
#include "engine/stage.h"
#include "game_screen/play_option.h"
#include "screens/app_delegate.h"
#include "screens/open_option.h"
#include "web_frame_clock.h"

// Fetches the font at `address` into the file `file`, then tells the program
// whether it arrived (kelvara_font_fetched).
// clang-format off
EM_JS(void, kelvara_fetch_font, (const char* address, const char* file), {
    fetch(UTF8ToString(address))
        .then((response) => {
            if (!response.ok) throw new Error('HTTP ' + response.status);
            return response.arrayBuffer();
        })
        .then((bytes) => {
            FS.writeFile(UTF8ToString(file), new Uint8Array(bytes));
            Module._kelvara_font_fetched(1);
        })
        .catch((error) => {
            console.warn('web: the font for this language could not be fetched (' + error + ')');
            Module._kelvara_font_fetched(0);
        });
});
// clang-format on

namespace {

struct WebGame {
    engine::WebFrontEnd frontEnd;
    engine::Stage stage;
    AppDelegate app;
    WebFrameClock frameClock;
    bool ended = false;
};

WebGame* gGame = nullptr;

// How long a page being hidden waits for its saves; the browser may stop
// the page soon after.
constexpr std::chrono::milliseconds kHiddenPageSaveWait{1000};

void endGame() {
    gGame->ended = true;
    emscripten_cancel_main_loop();
    gGame->app.finish();
    AppDelegate::finish();
    // clang-format off
    EM_ASM({ if (Module.kelvaraEnded) Module.kelvaraEnded(); });
    // clang-format on
}

void runOneFrame() {
    if (gGame == nullptr || gGame->ended) {
        return;
    }
    const double started = emscripten_get_now();
    const bool goOn = gGame->app.runFrame();
    if (gGame->frameClock.record(emscripten_get_now() - started)) {
        // clang-format off
        EM_ASM({ if (Module.kelvaraFirstFrame) Module.kelvaraFirstFrame(); });
        // clang-format on
    }
    if (!goOn) {
        endGame();
    }
}

void frameCallback(void*) {
    runOneFrame();
}

void startGame() {
    if (!gGame->app.start(gGame->frontEnd, gGame->stage)) {
        endGame();
        return;
    }
    emscripten_set_main_loop_arg(frameCallback, nullptr, 0, false);
}

// The data package's font holds the glyphs of English only; to show Chinese,
// Japanese or Korean the page fetches the font that has theirs too and puts it
// in the first one's place before any text is drawn, then starts the game.
void fetchFontAndStart() {
    kelvara_fetch_font(engine::kWebCjkFontAddress, engine::kWebFontFile);
}

}  // namespace

extern "C" {

// The page was hidden (1) or shown (0). The frame runs at once: a hidden page
// gets no more animation frames, and the records must be saved now. The
// saves that frame starts are waited for, so that the page writes them to the
// browser's storage when this returns; with threads, the worker threads
// waiting for more work end too.
EMSCRIPTEN_KEEPALIVE void kelvara_page_visibility(int hidden) {
    if (gGame != nullptr) {
        gGame->frontEnd.pageVisibility(hidden != 0);
        runOneFrame();
        if (hidden != 0) {
            engine::waitForDetached(kHiddenPageSaveWait);
        }
    }
}

// The browser's back gesture (the page turns it into this call).
EMSCRIPTEN_KEEPALIVE void kelvara_back_gesture() {
    if (gGame != nullptr) {
        gGame->frontEnd.backGesture();
    }
}

// The mean time in milliseconds the game spent in one frame over the last
// frames (the browser test reads it), 0 before the first.
EMSCRIPTEN_KEEPALIVE double kelvara_mean_frame_ms() {
    return gGame == nullptr ? 0.0 : gGame->frameClock.meanMilliseconds();
}

// The page has fetched the font of the language shown (1), or could not (0):
// the game starts, without that language's glyphs if it must.
EMSCRIPTEN_KEEPALIVE void kelvara_font_fetched(int fetched) {
    if (fetched == 0) {
        std::fprintf(stderr, "kelvara: texts in this language cannot be drawn without their font\n");
    }
    startGame();
}
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const std::optional<PlayRequest> play = takePlayOption(args, error);
    const std::optional<OpenTarget> open = error.empty() ? takeOpenOption(args, error) : std::nullopt;
    if (play && open) {
        error = "play and open cannot be used together";
    }
    std::vector<const char*> rest;
    for (const std::string& arg : args) {
        rest.push_back(arg.c_str());
    }
    const auto options = error.empty() ? engine::parseLaunchOptions(rest, error) : std::nullopt;
    if (!options) {
        std::fprintf(stderr, "kelvara: %s (the address's options are ignored)\n", error.c_str());
    }
    if (!engine::installWebPlatform()) {
        return 1;
    }
    engine::registerWebHost();
    engine::SettingsStore::setDataDirectory(engine::kWebDataDirectory);

    gGame = new WebGame;  // lives as long as the page
    gGame->app.setSystemLocales(engine::WebFrontEnd::browserLocales());
    if (options) {
        gGame->app.setLanguageOverride(options->language);
    }
    if (play && !open) {
        openGameWhenLoaded(gGame->stage, *play);
    }
    if (open && !play) {
        openWhenLoaded(gGame->stage, *open);
    }
    if (Config::shownLanguage(gGame->app.getPreferredLanguages()) ==
        static_cast<int>(engine::LanguageType::ENGLISH)) {
        startGame();
    } else {
        fetchFontAndStart();
    }
    return 0;
}
