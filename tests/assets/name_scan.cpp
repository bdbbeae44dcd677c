/*
 * Turns source text into the concrete asset names it asks for and checks those names against the
 * built tree. The tree scan feeds each file to the text scan, which finds quoted names by regular
 * expression and expands patterns and font prefixes; the resulting uses, each with its place, go
 * to the check for missing assets. Patterns without a range are collected in the caller's error
 * list instead of stopping the scan, so one run reports them together.
 */
#include "name_scan.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "asset_list.h"
#include "built_assets.h"

namespace asset_test {

namespace {

// Both ends are included: 1 to 8 gives eight names. The pattern must equal the quoted string
// exactly to be found.
struct Range {
    const char* pattern;
    int first, last;
};

// The numbers the game fills into its frame-name patterns.
constexpr Range kRanges[] = {
    {"kelv1_explosion0_%02d.png", 1, 23},  // the explosion animation
    {"kelv1_num0_%02d.png", 1, 8},         // the numbers of opened cells
    {"kelv1_title1_%d.png", 0, 6},         // the seven title letters
    {"plist/kelv1_atlas_%d", 0, 6},        // the seven atlases
};

// A bare prefix names no asset. Without this test "kelv1_" would pass for a font prefix, because
// it ends in an underscore.
bool isRoot(const std::string& s) {
    return s == "kelv1_" || s == "local/" || s == "sound/" || s == "plist/";
}

}  // namespace

std::vector<NameUse> scanSource(const std::string& text, const std::string& file,
                                std::vector<std::string>* errors) {
    // The prefix must directly follow the opening quote, and a backslash or line break inside the
    // quotes prevents a match. The text is not parsed as C++, so a quoted name in a comment counts
    // as well.
    static const std::regex quoted(R"re("((?:kelv1_|local/|sound/|plist/)[^"\\\n]*)")re");
    std::vector<NameUse> uses;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), quoted); it != std::sregex_iterator();
         ++it) {
        const std::string s = (*it)[1];
        const auto line = 1 + std::count(text.begin(), text.begin() + it->position(), '\n');
        const std::string where = file + ":" + std::to_string(line);
        if (isRoot(s)) {
            continue;
        }
        if (s.find('%') != std::string::npos) {
            const auto range = std::find_if(std::begin(kRanges), std::end(kRanges),
                                            [&](const Range& r) { return s == r.pattern; });
            if (range == std::end(kRanges)) {
                errors->push_back("no known range for the pattern \"" + s + "\" (" + where + ")");
                continue;
            }
            for (int i = range->first; i <= range->last; ++i) {
                char buf[128];
                std::snprintf(buf, sizeof buf, range->pattern, i);
                uses.push_back({buf, where});
            }
        } else if (s.back() == '_') {
            // A digit-label prefix: one frame per character the labels draw.
            for (const char* c = assetgen::kLevelFontChars; *c != '\0'; ++c) {
                char buf[128];
                // Written by character code, so '0' gives 048. The cast keeps codes above 127 from
                // turning negative where char is signed.
                std::snprintf(buf, sizeof buf, "%s%03d.png", s.c_str(), static_cast<unsigned char>(*c));
                uses.push_back({buf, where});
            }
        } else {
            uses.push_back({s, where});
        }
    }
    return uses;
}

std::vector<NameUse> scanTree(const std::string& dir, std::vector<std::string>* errors) {
    std::vector<std::filesystem::path> files;
    // The iterator throws when the folder does not exist, so a wrong path cannot pass as a tree
    // without names.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        const auto ext = entry.path().extension();
        if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) {
            files.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting keeps the reports in the same order from run to run.
    std::sort(files.begin(), files.end());
    std::vector<NameUse> uses;
    for (const auto& path : files) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        auto found = scanSource(text.str(), std::filesystem::relative(path, dir).string(), errors);
        uses.insert(uses.end(), found.begin(), found.end());
    }
    return uses;
}

// The prefix decides where to look: local/ and sound/ names are files, a plist/ name needs both
// its picture and its frame list, and the rest are frames inside the atlases. An asset asked for
// in two places is reported twice, once for each place.
std::vector<std::string> missingFromBuild(const std::vector<NameUse>& uses) {
    const auto frames = allFrames();
    std::vector<std::string> missing;
    for (const NameUse& use : uses) {
        const std::string& n = use.name;
        bool found = false;
        if (n.rfind("local/", 0) == 0 || n.rfind("sound/", 0) == 0) {
            found = fileExists(resDir() + "/" + n);
        } else if (n.rfind("plist/", 0) == 0) {
            found = fileExists(resDir() + "/" + n + ".png") && fileExists(resDir() + "/" + n + ".plist");
        } else {
            found = frames.count(n) != 0;
        }
        if (!found) {
            missing.push_back(n + " (" + use.where + ")");
        }
    }
    return missing;
}

}  // namespace asset_test
