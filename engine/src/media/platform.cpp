#include "engine/platform.h"

#include <mutex>
#include <utility>

namespace engine {
namespace {

std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}

Platform& installed() {
    static Platform platform;
    return platform;
}

}  // namespace

void installPlatform(Platform platform) {
    Platform previous;
    {
        std::lock_guard lock(registryMutex());
        previous = std::exchange(installed(), std::move(platform));
    }
    // `previous` is released here, outside the lock: a backend's destructor may log.
}

Platform currentPlatform() {
    std::lock_guard lock(registryMutex());
    return installed();
}

void resetPlatform() {
    installPlatform(Platform{});
}

}  // namespace engine
