#include "backends/display_lost.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <utility>

#include "engine/log.h"

namespace engine {
namespace {

std::function<void()>& saveHook() {
    static std::function<void()> save;
    return save;
}

// Xlib's handler for a broken connection must not return: Xlib would end the
// process itself.
int onDisplayLost(Display*) {
    log("the connection to the display was lost: saving, then ending");
    if (saveHook()) {
        saveHook()();
    }
    std::_Exit(1);
}

}  // namespace

void saveWhenDisplayIsLost(std::function<void()> save) {
    saveHook() = std::move(save);
    XSetIOErrorHandler(onDisplayLost);
}

}  // namespace engine
