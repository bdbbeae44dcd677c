#include "backends/sdl_draw_list_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "backends/texel_opacity.h"
#include "engine/draw_list.h"
#include "engine/log.h"
#include "engine/texture.h"

namespace engine {
namespace {

// The engine's vertex is laid out as SDL's, so a draw list goes to SDL
// without copying.
static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, x) == offsetof(SDL_Vertex, position));
static_assert(offsetof(Vertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord));

}  // namespace

// What a renderer keeps in a Texture's backend slot.
struct SdlDrawListRenderer::CachedTexture {
    std::weak_ptr<int> owner;
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;
    // Software renderer only, made on first use: the same pixels set to be
    // copied, for quads whose texels are all opaque. A texture's blend mode
    // is not switched per quad instead, because the software renderer then
    // works out how to blit it afresh every time.
    SDL_Texture* copying = nullptr;
    uint64_t copyingVersion = 0;
    TexelOpacity opacity;
    // Made to be locked, so that its pixels can be read back once the
    // engine's copy is gone (the software renderer hands its own out).
    bool readable = false;

    CachedTexture() = default;
    CachedTexture(const CachedTexture&) = delete;
    CachedTexture& operator=(const CachedTexture&) = delete;
    ~CachedTexture() {
        // A dead renderer has destroyed its textures already.
        if (owner.expired()) {
            return;
        }
        for (SDL_Texture* made : {texture, copying}) {
            if (made != nullptr) {
                SDL_DestroyTexture(made);
            }
        }
    }
};

namespace {

// Colour only and opaque in every vertex: blending it would only copy its
// colour, at the cost of reading every pixel it covers.
bool opaqueUntextured(std::span<const Vertex> vertices, const DrawBatch& batch) {
    if (batch.texture != nullptr) {
        return false;
    }
    for (int i = batch.firstVertex; i < batch.firstVertex + batch.vertexCount; ++i) {
        if (vertices[size_t(i)].a != 255) {
            return false;
        }
    }
    return true;
}

// Whether the six indices from `q` are one quad as the draw list writes it:
// its corners in turn, split along their first diagonal.
bool isQuad(const int* q) {
    const int base = q[0];
    return q[1] == base + 1 && q[2] == base + 2 && q[3] == base && q[4] == base + 2 && q[5] == base + 3;
}

// The batch's triangles as rectangles of one colour, when they are all quads
// as the draw list writes them (corners in turn, split along their first
// diagonal) with level and upright sides, and every vertex has the colour of
// the first. Each rectangle runs from its top-left corner to its
// bottom-right one, as SDL's own reading of such a quad does.
bool asRectangles(std::span<const Vertex> vertices, std::span<const int> indices, const DrawBatch& batch,
                  std::vector<SDL_FRect>& rects) {
    rects.clear();
    if (batch.indexCount % 6 != 0) {
        return false;
    }
    const Vertex& first = vertices[size_t(batch.firstVertex)];
    for (int i = batch.firstVertex; i < batch.firstVertex + batch.vertexCount; ++i) {
        const Vertex& v = vertices[size_t(i)];
        if (v.r != first.r || v.g != first.g || v.b != first.b) {
            return false;
        }
    }
    for (int i = batch.firstIndex; i < batch.firstIndex + batch.indexCount; i += 6) {
        const int* q = &indices[size_t(i)];
        if (!isQuad(q)) {
            return false;
        }
        const Vertex* v = &vertices[size_t(q[0])];
        const bool level = v[0].y == v[1].y && v[2].y == v[3].y && v[0].x == v[3].x && v[1].x == v[2].x;
        const bool upright = v[0].x == v[1].x && v[2].x == v[3].x && v[0].y == v[3].y && v[1].y == v[2].y;
        if (!level && !upright) {
            return false;
        }
        const float minX = std::min(v[0].x, v[2].x), maxX = std::max(v[0].x, v[2].x);
        const float minY = std::min(v[0].y, v[2].y), maxY = std::max(v[0].y, v[2].y);
        if (minX != maxX && minY != maxY) {
            rects.push_back({minX, minY, maxX - minX, maxY - minY});
        }
    }
    return true;
}

// The pixels of `made`, a texture made to be locked, for as long as it lives
// (null when SDL refuses).
class LockedRows {
public:
    explicit LockedRows(SDL_Texture* made) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(made, nullptr, &pixels, &pitch) == 0) {
            _made = made;
            _rows = {static_cast<const uint8_t*>(pixels), pitch};
        }
    }
    ~LockedRows() {
        if (_made != nullptr) {
            SDL_UnlockTexture(_made);
        }
    }
    LockedRows(const LockedRows&) = delete;
    LockedRows& operator=(const LockedRows&) = delete;
    const RgbaRows& rows() const { return _rows; }

private:
    SDL_Texture* _made = nullptr;
    RgbaRows _rows;
};

SDL_ScaleMode scaleMode(const DrawBatch& batch) {
    return batch.filter == TextureFilter::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
}

}  // namespace

SdlDrawListRenderer::SdlDrawListRenderer(SDL_Renderer* renderer)
    : _renderer(renderer), _lifeToken(std::make_shared<int>(0)) {
    SDL_RendererInfo info;
    _software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlDrawListRenderer::~SdlDrawListRenderer() = default;

SdlDrawListRenderer::CachedTexture* SdlDrawListRenderer::cachedFor(const Texture& texture) {
    std::shared_ptr<void>& slot = texture.backendSlot();
    auto* cached = static_cast<CachedTexture*>(slot.get());
    if (cached != nullptr && cached->owner.lock() != _lifeToken) {
        slot.reset();  // made by another (or a dead) renderer
        cached = nullptr;
    }
    if (cached == nullptr) {
        auto fresh = std::make_shared<CachedTexture>();
        fresh->owner = _lifeToken;
        fresh->texture = makeTexture(texture, true);
        if (fresh->texture == nullptr) {
            return nullptr;
        }
        fresh->readable = _software && _releasesPixels;
        cached = fresh.get();
        slot = std::move(fresh);
    }
    if (cached->version != texture.getVersion()) {
        int w = 0;
        int h = 0;
        SDL_QueryTexture(cached->texture, nullptr, nullptr, &w, &h);
        if (w != texture.getPixelsWide() || h != texture.getPixelsHigh()) {
            slot.reset();  // resized: make a new one
            return cachedFor(texture);
        }
        // Without pixels only the parameters changed since the last upload:
        // the pixels were released after it.
        if (texture.hasPixels()) {
            SDL_UpdateTexture(cached->texture, nullptr, texture.getPixels().data(),
                              texture.getPixelsWide() * 4);
        }
        cached->version = texture.getVersion();
        if (_releasesPixels && (!_software || cached->readable)) {
            texture.releasePixels();
        }
    }
    return cached;
}

SDL_Texture* SdlDrawListRenderer::makeTexture(const Texture& texture, bool blending) {
    // The copying texture of the software renderer is made from the blending
    // one's pixels when the engine no longer has them.
    const bool readable = blending && _software && _releasesPixels;
    SDL_Texture* made = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32,
                                          readable ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                                          texture.getPixelsWide(), texture.getPixelsHigh());
    if (made == nullptr) {
        logf("a %d x %d texture cannot be made: %s", texture.getPixelsWide(), texture.getPixelsHigh(),
             SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(made, blending ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    return made;
}

SDL_Texture* SdlDrawListRenderer::copyingTextureFor(const Texture& texture, CachedTexture& cached) {
    if (cached.copying == nullptr) {
        cached.copying = makeTexture(texture, false);
        if (cached.copying == nullptr) {
            return nullptr;
        }
    }
    if (cached.copyingVersion != texture.getVersion()) {
        if (texture.hasPixels()) {
            SDL_UpdateTexture(cached.copying, nullptr, texture.getPixels().data(),
                              texture.getPixelsWide() * 4);
        } else if (cached.readable) {
            const LockedRows locked(cached.texture);
            if (locked.rows().data == nullptr) {
                return nullptr;
            }
            SDL_UpdateTexture(cached.copying, nullptr, locked.rows().data, locked.rows().pitch);
        }
        cached.copyingVersion = texture.getVersion();
    }
    return cached.copying;
}

bool SdlDrawListRenderer::opaqueTexels(const Texture& texture, CachedTexture& cached, const Vertex* corners) {
    return cached.opacity.opaque(
        texture.getVersion(), texture.getPixelsWide(), texture.getPixelsHigh(), corners[0].u, corners[0].v,
        corners[2].u, corners[2].v, [&](const auto& scan) {
            if (texture.hasPixels()) {
                scan(RgbaRows{texture.getPixels().data(), texture.getPixelsWide() * 4});
            } else if (cached.readable) {
                const LockedRows locked(cached.texture);
                scan(locked.rows());
            } else {
                scan(RgbaRows{});
            }
        });
}

void SdlDrawListRenderer::drawBackdrop(const Texture& texture) {
    CachedTexture* cached = cachedFor(texture);
    if (cached == nullptr) {
        return;
    }
    SDL_Texture* image = cached->texture;
    SDL_Rect viewport;
    SDL_RenderGetViewport(_renderer, &viewport);
    SDL_RenderSetViewport(_renderer, nullptr);
    SDL_SetTextureScaleMode(image, SDL_ScaleModeLinear);
    SDL_RenderCopy(_renderer, image, nullptr, nullptr);
    SDL_RenderSetViewport(_renderer, &viewport);
}

bool SdlDrawListRenderer::drawGeometry(const DrawList& frame, const DrawBatch& batch, SDL_Texture* texture) {
    return drawIndices(frame, texture, batch.firstIndex, batch.indexCount);
}

bool SdlDrawListRenderer::drawIndices(const DrawList& frame, SDL_Texture* texture, int firstIndex,
                                      int indexCount) {
    if (indexCount <= 0) {
        return true;
    }
    // SDL checks every vertex it is given on every call, so it gets only the
    // ones these indices use, with the indices made relative to the first.
    const std::span<const int> used = frame.indices().subspan(size_t(firstIndex), size_t(indexCount));
    const auto [lowest, highest] = std::minmax_element(used.begin(), used.end());
    _relativeIndices.resize(used.size());
    std::transform(used.begin(), used.end(), _relativeIndices.begin(),
                   [low = *lowest](int i) { return i - low; });
    const auto* vertices = reinterpret_cast<const SDL_Vertex*>(frame.vertices().data()) + *lowest;
    return SDL_RenderGeometry(_renderer, texture, vertices, *highest - *lowest + 1, _relativeIndices.data(),
                              indexCount) == 0;
}

bool SdlDrawListRenderer::drawUntextured(const DrawList& frame, const DrawBatch& batch) {
    if (!opaqueUntextured(frame.vertices(), batch)) {
        return drawGeometry(frame, batch, nullptr);
    }
    // Opaque colour is written, not blended: the same pixels for less work.
    // The software renderer fills rectangles given as triangles blending
    // whatever the draw mode, so it is handed them as rectangles.
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    bool drawn = false;
    if (_software && asRectangles(frame.vertices(), frame.indices(), batch, _rects)) {
        const Vertex& colour = frame.vertices()[size_t(batch.firstVertex)];
        SDL_SetRenderDrawColor(_renderer, colour.r, colour.g, colour.b, 255);
        drawn = _rects.empty() ||
                SDL_RenderFillRectsF(_renderer, _rects.data(), static_cast<int>(_rects.size())) == 0;
    } else {
        drawn = drawGeometry(frame, batch, nullptr);
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    return drawn;
}

bool SdlDrawListRenderer::drawCopyingOpaqueQuads(const DrawList& frame, const DrawBatch& batch,
                                                 CachedTexture& cached) {
    std::span<const Vertex> vertices = frame.vertices();
    std::span<const int> indices = frame.indices();
    if (batch.indexCount % 6 != 0) {
        return drawGeometry(frame, batch, cached.texture);
    }
    SDL_Texture* copying = nullptr;
    // Consecutive quads of one kind go to SDL together.
    int runStart = batch.firstIndex;
    bool runOpaque = false;
    const int end = batch.firstIndex + batch.indexCount;
    for (int i = batch.firstIndex; i <= end; i += 6) {
        bool opaque = false;
        if (i < end) {
            const int* q = &indices[size_t(i)];
            const Vertex* v = &vertices[size_t(q[0])];
            opaque = isQuad(q) && v[0].a == 255 && v[1].a == 255 && v[2].a == 255 && v[3].a == 255 &&
                     opaqueTexels(*batch.texture, cached, v);
        }
        if (i > runStart && (i == end || opaque != runOpaque)) {
            SDL_Texture* texture = cached.texture;
            if (runOpaque) {
                if (copying == nullptr && (copying = copyingTextureFor(*batch.texture, cached)) != nullptr) {
                    SDL_SetTextureScaleMode(copying, scaleMode(batch));
                }
                texture = copying != nullptr ? copying : cached.texture;
            }
            if (!drawIndices(frame, texture, runStart, i - runStart)) {
                return false;
            }
            runStart = i;
        }
        runOpaque = opaque;
    }
    return true;
}

int SdlDrawListRenderer::render(const DrawList& frame, unsigned char clearR, unsigned char clearG,
                                unsigned char clearB) {
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, clearR, clearG, clearB, 255);
    SDL_RenderClear(_renderer);
    if (_backdrop) {
        drawBackdrop(*_backdrop);
    }
    // Untextured triangles blend by the renderer's draw mode, textured ones by
    // their texture's: both straight alpha.
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);

    int calls = 0;
    bool clipOn = false;
    ClipRect currentClip;
    for (const DrawBatch& batch : frame.batches()) {
        if (batch.indexCount <= 0) {
            continue;
        }
        if (batch.clipped) {
            if (batch.clip.w <= 0 || batch.clip.h <= 0) {
                continue;  // clipped away entirely; SDL would read an empty rect as "no clip"
            }
            if (!clipOn || !(batch.clip == currentClip)) {
                const SDL_Rect rect{batch.clip.x, batch.clip.y, batch.clip.w, batch.clip.h};
                SDL_RenderSetClipRect(_renderer, &rect);
                clipOn = true;
                currentClip = batch.clip;
            }
        } else if (clipOn) {
            SDL_RenderSetClipRect(_renderer, nullptr);
            clipOn = false;
        }
        bool drawn = false;
        if (batch.texture != nullptr) {
            CachedTexture* cached = cachedFor(*batch.texture);
            if (cached == nullptr) {
                continue;
            }
            SDL_SetTextureScaleMode(cached->texture, scaleMode(batch));
            drawn = _software ? drawCopyingOpaqueQuads(frame, batch, *cached)
                              : drawGeometry(frame, batch, cached->texture);
        } else {
            drawn = drawUntextured(frame, batch);
        }
        if (!drawn) {
            logf("drawing failed: %s", SDL_GetError());
            return calls;
        }
        ++calls;
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    return calls;
}

}  // namespace engine
