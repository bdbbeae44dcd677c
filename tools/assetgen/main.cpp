// assetgen: draws, packs and synthesises every asset of the game.
//
//   assetgen --out DIR              writes DIR/plist, DIR/local and DIR/sound
//   assetgen --contact-sheet FILE   one PNG showing every frame and image with its name

#include <cstdio>
#include <cstring>
#include <string>

#include "generator.h"
#include "paint.h"

int main(int argc, char** argv) {
    std::string outDir;
    std::string sheet;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--out") == 0 && hasValue) {
            outDir = argv[++i];
        } else if (std::strcmp(argv[i], "--contact-sheet") == 0 && hasValue) {
            sheet = argv[++i];
        } else {
            std::fprintf(stderr, "usage: assetgen [--out DIR] [--contact-sheet FILE]\n");
            return 2;
        }
    }
    if (outDir.empty() && sheet.empty()) {
        std::fprintf(stderr, "usage: assetgen [--out DIR] [--contact-sheet FILE]\n");
        return 2;
    }
    const bool ok = (outDir.empty() || assetgen::generateAll(outDir)) &&
                    (sheet.empty() || assetgen::writeContactSheet(sheet));
    assetgen::releaseFonts();
    return ok ? 0 : 1;
}
