#pragma once

// The one list of every asset the game loads by name: the sprite frames with the
// atlas that holds them and their size in pixels, the separate images under
// "local/", and the sounds under "sound/". The generator makes exactly these, and
// the asset tests check the built tree and the game's sources against them.

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace assetgen {

// Draws one picture into a cleared, transparent surface of w x h pixels whose
// origin is the top-left corner (y grows downwards).
using Painter = std::function<void(cairo_t* cr, double w, double h)>;

// One sprite frame: `name` is the full frame name the game asks for
// ("kelv1_cell_normal_0.png"); `atlas` is 0 ... kAtlasCount - 1. A trimmed
// frame is stored without its transparent border (the frame list gives its
// place in the listed size, so it draws where the whole picture would); only
// frames drawn as plain sprites may be, never a nine-slice or tiled one.
struct FrameAsset {
    std::string name;
    int width;
    int height;
    int atlas;
    Painter paint;
    bool trim = false;
};

// One separate image: `path` is the name the game asks for ("local/...png").
struct ImageAsset {
    std::string path;
    int width;
    int height;
    Painter paint;
};

// Mono samples at kSampleRate, peak-normalised by the generator before encoding.
using Samples = std::vector<float>;
inline constexpr int kSampleRate = 44100;

// One sound: `path` is the name the game asks for ("sound/btn.mp3").
struct SoundAsset {
    std::string path;
    std::function<Samples()> synthesise;
    // The background music: played looped, so its end runs into its start
    // (every sound is encoded without a gap at either end).
    bool loop = false;
};

inline constexpr int kAtlasCount = 7;

// "plist/kelv1_atlas_N": the name the game loads; the files are that name plus
// ".png" and ".plist".
std::string atlasName(int index);

const std::vector<FrameAsset>& frameAssets();
const std::vector<ImageAsset>& imageAssets();
const std::vector<SoundAsset>& soundAssets();

// The characters the level map draws with its digit font ("kelv1_level_font_"
// followed by the three-digit character code and ".png").
inline constexpr const char* kLevelFontPrefix = "kelv1_level_font_";
inline constexpr const char* kLevelFontChars = "0123456789:";
std::string levelFontFrameName(char c);

}  // namespace assetgen
