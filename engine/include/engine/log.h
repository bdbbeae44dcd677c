#pragma once

#include <functional>
#include <string_view>

namespace engine {

// Writes one diagnostic line ("[kelvara] ...") to standard error, or to the
// sink a test installed (which gets the text as given). A line that already
// ends in a line break gets no second one on standard error. Safe to call
// from any thread.
void log(std::string_view line);

// printf-style convenience over log().
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Debug lines: written like log() only while debug logging is on, so that a
// player's terminal stays quiet. Off unless the environment variable
// KELVARA_DEBUG is set to something other than "" or "0" at the first call.
void logDebug(std::string_view line);
void logDebugf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void setDebugLogging(bool enabled);
bool isDebugLogging();

// Replaces where log lines go; an empty function restores standard error.
// Returns the previous sink so that a test can put it back.
using LogSink = std::function<void(std::string_view)>;
LogSink setLogSink(LogSink sink);

}  // namespace engine
