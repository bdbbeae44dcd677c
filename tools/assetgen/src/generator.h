#pragma once

#include <string>

namespace assetgen {

// Writes every asset of the list below `outDir` (plist/, local/, sound/), using
// all cores. Returns false after messages on stderr when anything failed.
bool generateAll(const std::string& outDir);

// One PNG that shows every frame and image with its name on a neutral
// background, for review.
bool writeContactSheet(const std::string& file);

}  // namespace assetgen
