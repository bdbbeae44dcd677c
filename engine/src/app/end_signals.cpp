#include "engine/end_signals.h"

#include <csignal>
#include <initializer_list>

namespace engine {
namespace {

volatile std::sig_atomic_t gReceived = 0;

extern "C" void noteEndSignal(int signal) {
    if (gReceived == 0) {
        gReceived = signal;
    }
}

}  // namespace

void catchEndSignals() {
    struct sigaction action {};
    action.sa_handler = noteEndSignal;
    sigemptyset(&action.sa_mask);
    // Calls cut short by the signal are restarted: the frame loop looks at
    // the flag at its own pace, within a frame or a stopped loop's short wait.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(signal, &action, nullptr);
    }
}

int endSignalReceived() {
    return gReceived;
}

void clearEndSignal() {
    gReceived = 0;
}

}  // namespace engine
