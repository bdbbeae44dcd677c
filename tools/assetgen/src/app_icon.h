#pragma once

// The program's icon: a raised cell with a flag on it, the picture a launcher,
// a window's title bar and the task switcher show. The generator writes it
// below res/icons/ at every size the desktop icon theme asks for and as SVG;
// the window takes its icon from there and installation copies the set into
// the hicolor theme.

#include <array>
#include <string>

namespace assetgen {

inline constexpr std::array<int, 9> kIconSizes{16, 22, 24, 32, 48, 64, 128, 256, 512};

// "icons/kelvara_64.png" for 64; "icons/kelvara.svg" for the scalable one (0).
std::string iconPath(int size);

// Every PNG of kIconSizes and the SVG below `outDir`; false after a message on
// stderr.
bool writeAppIcons(const std::string& outDir);

// The browser page's icons below `outDir`/page/: the web app manifest's 192
// and 512 px ones, a maskable one (the icon inside the circle a launcher may
// cut out, on the sky filling the whole square) and favicon.ico (16, 32 and
// 48 px). False after a message on stderr.
inline constexpr std::array<int, 2> kPageIconSizes{192, 512};
inline constexpr int kMaskableIconSize = 512;
inline constexpr std::array<int, 3> kFaviconSizes{16, 32, 48};
std::string pageIconPath(int size);
std::string maskableIconPath();
std::string faviconPath();
bool writePageIcons(const std::string& outDir);

}  // namespace assetgen
