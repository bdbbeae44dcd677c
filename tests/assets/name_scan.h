#pragma once

// Finding the asset names a piece of source asks for: quoted strings that
// start with "kelv1_", "local/", "sound/" or "plist/", with printf patterns and
// digit-font prefixes expanded to the concrete names the game looks up.

#include <string>
#include <vector>

namespace asset_test {

struct NameUse {
    std::string name;   // concrete: "kelv1_num0_03.png", "sound/btn.mp3", "plist/kelv1_atlas_2"
    std::string where;  // "file:line"
};

// Every asset name in `text`. A pattern whose range is not known is reported in
// `errors` (so that a new pattern cannot slip through unchecked).
std::vector<NameUse> scanSource(const std::string& text, const std::string& file,
                                std::vector<std::string>* errors);

// Every name used in the .cpp and .h files below `dir`.
std::vector<NameUse> scanTree(const std::string& dir, std::vector<std::string>* errors);

// The uses whose asset is not in the built tree, as "name (where)".
std::vector<std::string> missingFromBuild(const std::vector<NameUse>& uses);

}  // namespace asset_test
