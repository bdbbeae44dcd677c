#pragma once

// A line written to standard error when the program dies of a signal (a
// crash, or the abort a sanitizer ends with), so that a long random run that
// crashes still says which seed and step to replay.

#include <string>

namespace monkey {

// Installs the handlers (once per process) and sets the line; an empty line
// writes nothing.
void setCrashNote(const std::string& line);

}  // namespace monkey
