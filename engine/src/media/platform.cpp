#include "engine/platform.h"

#include <mutex>
#include <utility>

namespace engine {
namespace {

// Never destroyed: detached workers may ask for the platform while static
// destructors run at exit. The program uninstalls it (resetPlatform) at the end
// of main, which releases the backends in order.
std::mutex& registryMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

Platform& installed() {
    static auto* platform = new Platform;
    return *platform;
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
