#include "crash_note.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

namespace monkey {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction gPrevious[std::size(kSignals)];
char gNote[512];
volatile sig_atomic_t gNoteLength = 0;

void onFatalSignal(int signal) {
    if (gNoteLength > 0) {
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, gNote, size_t(gNoteLength));
        gNoteLength = 0;
    }
    // The handler that was there before (the sanitizer's, or the default)
    // takes over: a fault happens again when this returns, an abort is
    // raised again.
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        if (kSignals[i] == signal) {
            ::sigaction(signal, &gPrevious[i], nullptr);
        }
    }
    if (signal == SIGABRT) {
        ::raise(signal);
    }
}

void install() {
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &action, &gPrevious[i]);
    }
}

}  // namespace

void setCrashNote(const std::string& line) {
    static const bool installed = (install(), true);
    (void)installed;
    gNoteLength = 0;
    const size_t length = std::min(line.size(), sizeof gNote - 1);
    std::memcpy(gNote, line.data(), length);
    gNote[length] = '\n';
    gNoteLength = line.empty() ? 0 : sig_atomic_t(length + 1);
}

}  // namespace monkey
