#include "host/callbacks.h"

bool Callbacks::onAppExit() {
    return false;
}
