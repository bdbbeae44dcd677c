#pragma once

#include <functional>
#include <string_view>

namespace engine {

// Writes one diagnostic line ("[kelvara] ...") to standard error, or to the
// sink a test installed. Safe to call from any thread.
void log(std::string_view line);

// printf-style convenience over log().
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces where log lines go; an empty function restores standard error.
// Returns the previous sink so that a test can put it back.
using LogSink = std::function<void(std::string_view)>;
LogSink setLogSink(LogSink sink);

}  // namespace engine
