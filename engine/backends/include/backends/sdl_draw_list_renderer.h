#pragma once

#include <memory>
#include <vector>

#include "engine/ref.h"
#include "engine/texture.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_FRect;

namespace engine {

class DrawList;
struct DrawBatch;
struct Vertex;

// Draws a frame's DrawList on an SDL_Renderer: one SDL_RenderGeometry call
// per batch, the batch's clip rectangle through SDL_RenderSetClipRect, the
// batch's filter as the texture's scale mode, straight-alpha blending. A
// batch of opaque colour only is written without blending (the same pixels),
// and on the software renderer as filled rectangles when it is made of
// level quads of one colour (SDL would blend them otherwise). On the software
// renderer, textured quads whose texels and vertices are all opaque are
// copied rather than blended (the same pixels; a batch then goes to SDL in
// runs of quads of one kind).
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
    // Returns the number of batches drawn.
    int render(const DrawList& frame, unsigned char clearR = 0, unsigned char clearG = 0,
               unsigned char clearB = 0);

    // An image that render() stretches over the whole target after clearing
    // it, before the frame: what fills the bars around a letterboxed frame.
    // Null: none.
    void setBackdrop(RefPtr<Texture> texture) { _backdrop = std::move(texture); }

    SDL_Renderer* sdlRenderer() const { return _renderer; }

    // For the one renderer that draws a program's textures: once a texture's
    // pixels are on the renderer, the engine's copy is released (updating the
    // pixels brings them back until the next upload). On the software
    // renderer the texture is then made lockable, since its pixels are still
    // read there: to test which quads are opaque, and to make the copy that
    // draws those without blending. Off by default: a texture drawn by a
    // second renderer needs its pixels for that one.
    void setReleasesPixels(bool release) { _releasesPixels = release; }

private:
    struct CachedTexture;
    // The SDL texture of `texture` (made or uploaded again as needed), or null
    // after a log line.
    CachedTexture* cachedFor(const Texture& texture);
    SDL_Texture* makeTexture(const Texture& texture, bool blending);
    SDL_Texture* copyingTextureFor(const Texture& texture, CachedTexture& cached);
    // Each returns false when SDL refused to draw. The batch's triangles, or
    // the triangles of `indexCount` of the frame's indices from `firstIndex`:
    bool drawGeometry(const DrawList& frame, const DrawBatch& batch, SDL_Texture* texture);
    bool drawIndices(const DrawList& frame, SDL_Texture* texture, int firstIndex, int indexCount);
    bool drawUntextured(const DrawList& frame, const DrawBatch& batch);
    bool drawCopyingOpaqueQuads(const DrawList& frame, const DrawBatch& batch, CachedTexture& cached);
    // Whether the texels under a quad (its four `corners`) are all opaque.
    bool opaqueTexels(const Texture& texture, CachedTexture& cached, const Vertex* corners);
    // Over the whole target, whatever the viewport.
    void drawBackdrop(const Texture& texture);

    SDL_Renderer* _renderer;
    RefPtr<Texture> _backdrop;
    bool _software = false;
    bool _releasesPixels = false;
    // The rectangles of the batch being filled, and the indices of the
    // triangles being drawn, kept from batch to batch.
    std::vector<SDL_FRect> _rects;
    std::vector<int> _relativeIndices;
    // Alive exactly as long as this renderer; slot entries hold weak links.
    std::shared_ptr<int> _lifeToken;
};

}  // namespace engine
