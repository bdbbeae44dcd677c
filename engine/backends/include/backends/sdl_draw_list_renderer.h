#pragma once

#include <memory>

#include "engine/ref.h"
#include "engine/texture.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class DrawList;

// Draws a frame's DrawList on an SDL_Renderer: one SDL_RenderGeometry call
// per batch, the batch's clip rectangle through SDL_RenderSetClipRect, the
// batch's filter as the texture's scale mode, straight-alpha blending.
//
// Textures: each engine Texture gets one SDL texture, kept in the Texture's
// backend slot and uploaded again when its version changes. The slot entry
// holds a weak link to this renderer, so an engine texture that outlives the
// renderer (or is drawn by a second one) never touches a dead SDL texture.
// SDL has no repeat wrapping; the draw list emits repeated images as
// separate quads, so UVs stay within 0 ... 1.
//
// Main thread only (the thread that made the SDL renderer). Does not own the
// SDL renderer.
class SdlDrawListRenderer {
public:
    explicit SdlDrawListRenderer(SDL_Renderer* renderer);
    ~SdlDrawListRenderer();
    SdlDrawListRenderer(const SdlDrawListRenderer&) = delete;
    SdlDrawListRenderer& operator=(const SdlDrawListRenderer&) = delete;

    // Clears the whole target to `clear` (RGB, opaque) and draws `frame` in
    // the renderer's viewport (clip rectangles are relative to it, as in
    // SDL). Does not present.
    // Returns the number of SDL_RenderGeometry calls made.
    int render(const DrawList& frame, unsigned char clearR = 0, unsigned char clearG = 0,
               unsigned char clearB = 0);

    // An image that render() stretches over the whole target after clearing
    // it, before the frame: what fills the bars around a letterboxed frame.
    // Null: none.
    void setBackdrop(RefPtr<Texture> texture) { _backdrop = std::move(texture); }

    SDL_Renderer* sdlRenderer() const { return _renderer; }

private:
    SDL_Texture* textureFor(const Texture& texture);
    // Over the whole target, whatever the viewport.
    void drawBackdrop(const Texture& texture);

    SDL_Renderer* _renderer;
    RefPtr<Texture> _backdrop;
    // Alive exactly as long as this renderer; slot entries hold weak links.
    std::shared_ptr<int> _lifeToken;
};

}  // namespace engine
