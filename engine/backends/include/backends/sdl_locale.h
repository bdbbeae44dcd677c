#pragma once

#include <string>
#include <vector>

namespace engine {

// The user's preferred locales as SDL reports them ("ko_KR", "ja"), most
// wanted first; empty when SDL knows none.
std::vector<std::string> sdlPreferredLocales();

}  // namespace engine
