/*
 * On Linux, sets LP_NUM_THREADS to one more than the CPUs this process may run on, so 4 give 5,
 * unless the variable already exists.
 */
#include "backends/software_gl.h"

#ifdef __linux__
#include <sched.h>
#endif

#include <cstdlib>
#include <string>

namespace engine {

void sizeSoftwareGlThreads() {
#ifdef __linux__
    cpu_set_t usable;
    if (std::getenv("LP_NUM_THREADS") != nullptr || sched_getaffinity(0, sizeof usable, &usable) != 0) {
        return;
    }
    const int cores = CPU_COUNT(&usable);
    if (cores > 0) {
        setenv("LP_NUM_THREADS", std::to_string(cores + 1).c_str(), 0);
    }
#endif
}

}  // namespace engine
