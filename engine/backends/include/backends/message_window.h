#pragma once

#include <string>

namespace engine {

// A program started from the desktop's launcher writes its standard error
// where nobody looks. When standard error is no terminal and there is a
// display, `text` also shows in a small window titled `title` with an OK
// button; this waits until the player closes it. Answers whether it showed.
bool showInWindowWithoutTerminal(const std::string& title, const std::string& text);

}  // namespace engine
