#pragma once

// The X display going away (the server ends, the connection breaks): Xlib
// would end the process at once from inside whatever call noticed it. This
// lets the program save first.

#include <functional>

namespace engine {

// From now on a lost connection to the X display logs one line, runs `save`
// on the thread that noticed (the main thread, inside an SDL call) and ends
// the process with status 1 without running destructors, which would talk to
// the display again. Replaces the `save` given before.
void saveWhenDisplayIsLost(std::function<void()> save);

}  // namespace engine
