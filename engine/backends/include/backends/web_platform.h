#pragma once

namespace engine {

// Where the page's data package puts the font (the four-script face cut down
// to the glyphs of the English texts) and keeps the records.
inline constexpr const char* kWebFontFile = "/fonts/text.ttf";
// The address, relative to the page, of the same face with the glyphs of the
// Chinese, Japanese and Korean texts too: the page fetches it only to show
// one of those languages, and puts it at kWebFontFile before the game starts.
inline constexpr const char* kWebCjkFontAddress = "font-cjk.ttf";
inline constexpr const char* kWebDataDirectory = "/data";

// The platform services of the browser build: the desktop's decoder and
// text rasteriser over the shipped font, SDL_mixer sound (the page resumes
// the audio context on the first touch), detached work and texture decoding
// on worker threads in the threaded build (-pthread) and at the end of each
// frame in the other, and every SQLite commit followed by a save of the
// persistent file system (the page's kelvaraPersist()).
// False, after one log line, when the font is missing.
bool installWebPlatform();

// Registers the page's host on kHostActivityClass: every host method calls
// the page's JavaScript function of the same name on `window.kelvaraHost`,
// with the arguments as JavaScript values; its answer is the result (a
// missing function or a wrong answer logs one line and gives 0, "" or
// nothing).
void registerWebHost();

}  // namespace engine
