/*
 * Sends libasound's error messages to the debug log in builds with KELVARA_HAVE_ALSA; in other
 * builds the call does nothing.
 */
#include "backends/alsa_messages.h"

#ifdef KELVARA_HAVE_ALSA
#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>

#include "engine/log.h"
#endif

namespace engine {

#ifdef KELVARA_HAVE_ALSA
namespace {

void toDebugLog(const char* file, int line, const char* function, int error, const char* format, ...) {
    if (!isDebugLogging()) {
        return;
    }
    // vsnprintf cuts a message longer than 511 characters and still terminates it, so an overlong
    // one loses only its tail.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    logDebugf("ALSA %s:%d (%s): %s%s%s", file, line, function, text, error != 0 ? ": " : "",
              error != 0 ? snd_strerror(error) : "");
}

}  // namespace

void routeAlsaMessagesToDebugLog() {
    // SDL opens the same libasound.so.2 at run time, so it shares this handler.
    snd_lib_error_set_handler(&toDebugLog);
}
#else
void routeAlsaMessagesToDebugLog() {}
#endif

}  // namespace engine
