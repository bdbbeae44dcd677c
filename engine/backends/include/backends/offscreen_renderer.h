#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace engine {

class DrawList;
class SdlDrawListRenderer;

// A frame drawn away from any visible window, through the same draw-list
// renderer as the desktop:
//   Software  SDL's software renderer on an RGBA surface; needs no display.
//   OpenGL    SDL's OpenGL renderer on a hidden window; needs a display (X or
//             Xvfb), and runs on Mesa's llvmpipe where there is no GPU.
// The headless front end and the tests use Software; the renderer benchmark
// compares both. Main thread only.
class OffscreenRenderer {
public:
    enum class Kind { Software, OpenGL };

    // Null, with the reason in `whyNot`, when the kind is not available here.
    static std::unique_ptr<OffscreenRenderer> create(Kind kind, int width, int height, std::string& whyNot);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    int width() const { return _width; }
    int height() const { return _height; }
    // SDL's name of the renderer ("software", "opengl").
    std::string name() const;

    // Clears to black and draws `frame`; returns the SDL_RenderGeometry calls made.
    int render(const DrawList& frame);
    // Waits until everything rendered so far is in the pixels.
    void finish();
    // The RGBA colour of a pixel as 0xRRGGBBAA (x, y in pixels, y down); 0 outside.
    uint32_t pixel(int x, int y);
    // Writes the pixels to a PNG file; false after a log line.
    bool savePng(const std::string& path);

private:
    OffscreenRenderer() = default;
    // The pixels as a surface: the target itself (software) or a read-back copy.
    SDL_Surface* readBack();

    int _width = 0;
    int _height = 0;
    bool _videoInitialised = false;
    SDL_Window* _window = nullptr;
    SDL_Surface* _surface = nullptr;  // software target
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<SdlDrawListRenderer> _drawer;
};

// SDL's renderer of that driver name ("opengl", "opengles2", "software")
// on `window`, or null when the driver is missing or cannot start.
SDL_Renderer* createRendererByName(SDL_Window* window, const char* driver, bool vsync);

// Reads a renderer's current target into a new RGBA surface (caller frees), or null after a log line.
SDL_Surface* readRendererPixels(SDL_Renderer* renderer, int width, int height);
// Writes a surface to a PNG file; false after a log line naming the file
// (with the PNG codec: desktop and headless only).
bool savePngFile(SDL_Surface* surface, const std::string& path);

}  // namespace engine
