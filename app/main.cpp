#include <cstdio>
#include <cstring>

#include "engine/log.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kelvara %s\n", KELVARA_VERSION);
            return 0;
        }
    }
    engine::log("the engine is not built yet: nothing to show");
    return 0;
}
