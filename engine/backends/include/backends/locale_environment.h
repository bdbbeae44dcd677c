#pragma once

#include <functional>
#include <string>

namespace engine {

// Reads one environment variable: its value, or null when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The locale the user asks messages in, in the order programs on a desktop
// follow: the first entry of the colon-separated LANGUAGE list that names a
// known language, else the first set one of LC_ALL, LC_MESSAGES and LANG.
// Empty when none of them says anything.
std::string localeFromEnvironment(const EnvironmentLookup& lookup);

}  // namespace engine
