#include "backends/sdl_draw_list_renderer.h"

#include <SDL.h>

#include <cstddef>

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

// What a renderer keeps in a Texture's backend slot.
struct CachedTexture {
    std::weak_ptr<int> owner;
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;

    CachedTexture() = default;
    CachedTexture(const CachedTexture&) = delete;
    CachedTexture& operator=(const CachedTexture&) = delete;
    ~CachedTexture() {
        // A dead renderer has destroyed its textures already.
        if (texture != nullptr && !owner.expired()) {
            SDL_DestroyTexture(texture);
        }
    }
};

}  // namespace

SdlDrawListRenderer::SdlDrawListRenderer(SDL_Renderer* renderer)
    : _renderer(renderer), _lifeToken(std::make_shared<int>(0)) {}

SdlDrawListRenderer::~SdlDrawListRenderer() = default;

SDL_Texture* SdlDrawListRenderer::textureFor(const Texture& texture) {
    std::shared_ptr<void>& slot = texture.backendSlot();
    auto* cached = static_cast<CachedTexture*>(slot.get());
    if (cached != nullptr && cached->owner.lock() != _lifeToken) {
        slot.reset();  // made by another (or a dead) renderer
        cached = nullptr;
    }
    if (cached == nullptr) {
        auto fresh = std::make_shared<CachedTexture>();
        fresh->owner = _lifeToken;
        fresh->texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           texture.getPixelsWide(), texture.getPixelsHigh());
        if (fresh->texture == nullptr) {
            logf("a %d x %d texture cannot be made: %s", texture.getPixelsWide(), texture.getPixelsHigh(),
                 SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(fresh->texture, SDL_BLENDMODE_BLEND);
        cached = fresh.get();
        slot = std::move(fresh);
    }
    if (cached->version != texture.getVersion()) {
        int w = 0;
        int h = 0;
        SDL_QueryTexture(cached->texture, nullptr, nullptr, &w, &h);
        if (w != texture.getPixelsWide() || h != texture.getPixelsHigh()) {
            slot.reset();  // resized: make a new one
            return textureFor(texture);
        }
        SDL_UpdateTexture(cached->texture, nullptr, texture.getPixels().data(), texture.getPixelsWide() * 4);
        cached->version = texture.getVersion();
    }
    return cached->texture;
}

void SdlDrawListRenderer::drawBackdrop(const Texture& texture) {
    SDL_Texture* image = textureFor(texture);
    if (image == nullptr) {
        return;
    }
    SDL_Rect viewport;
    SDL_RenderGetViewport(_renderer, &viewport);
    SDL_RenderSetViewport(_renderer, nullptr);
    SDL_SetTextureScaleMode(image, SDL_ScaleModeLinear);
    SDL_RenderCopy(_renderer, image, nullptr, nullptr);
    SDL_RenderSetViewport(_renderer, &viewport);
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

    const auto* vertices = reinterpret_cast<const SDL_Vertex*>(frame.vertices().data());
    const int* indices = frame.indices().data();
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
        SDL_Texture* texture = nullptr;
        if (batch.texture != nullptr) {
            texture = textureFor(*batch.texture);
            if (texture == nullptr) {
                continue;
            }
            SDL_SetTextureScaleMode(
                texture, batch.filter == TextureFilter::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        }
        // Indices in a batch are absolute positions in the vertex array.
        if (SDL_RenderGeometry(_renderer, texture, vertices, static_cast<int>(frame.vertices().size()),
                               indices + batch.firstIndex, batch.indexCount) != 0) {
            logf("drawing failed: %s", SDL_GetError());
            return calls;
        }
        ++calls;
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    return calls;
}

}  // namespace engine
