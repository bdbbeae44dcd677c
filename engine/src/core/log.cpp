/*
 * Sends log lines to a replaceable sink, or to stderr when none is set. The formatting functions
 * all end in log(), and the debug ones first check an atomic flag. One mutex guards both writing
 * and swapping the sink.
 */
#include "engine/log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace engine {
namespace {

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

LogSink& sink() {
    static LogSink current;
    return current;
}

std::atomic<bool>& debugLogging() {
    static std::atomic<bool> enabled = [] {
        const char* value = std::getenv("KELVARA_DEBUG");
        // Unset, empty or exactly "0" means off.
        return value != nullptr && *value != '\0' && std::string_view(value) != "0";
    }();
    return enabled;
}

}  // namespace

void log(std::string_view line) {
    // Held while the sink runs, so a sink must not call log() or setLogSink() itself: the mutex is
    // not recursive.
    std::lock_guard lock(sinkMutex());
    if (sink()) {
        sink()(line);
        return;
    }
    const bool hasBreak = !line.empty() && line.back() == '\n';
    // The view need not end in a zero byte, so its length is passed.
    std::fprintf(stderr, "[kelvara] %.*s%s", static_cast<int>(line.size()), line.data(),
                 hasBreak ? "" : "\n");
}

namespace {

void logFormatted(const char* format, va_list args) {
    // Longer messages are cut to 1023 characters.
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    log(buffer);
}

}  // namespace

void logf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logFormatted(format, args);
    va_end(args);
}

void setDebugLogging(bool enabled) {
    debugLogging().store(enabled);
}

bool isDebugLogging() {
    return debugLogging().load();
}

void logDebug(std::string_view line) {
    if (isDebugLogging()) {
        log(line);
    }
}

void logDebugf(const char* format, ...) {
    if (!isDebugLogging()) {
        return;
    }
    va_list args;
    va_start(args, format);
    logFormatted(format, args);
    va_end(args);
}

LogSink setLogSink(LogSink next) {
    std::lock_guard lock(sinkMutex());
    LogSink previous = std::move(sink());
    sink() = std::move(next);
    return previous;
}

}  // namespace engine
