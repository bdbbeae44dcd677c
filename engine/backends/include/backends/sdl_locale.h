#pragma once

#include <string>

namespace engine {

// The first of the user's preferred locales as SDL reports it ("ko_KR", "ja"),
// or an empty text when SDL knows none.
std::string sdlPreferredLocale();

}  // namespace engine
