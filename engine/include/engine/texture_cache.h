#pragma once

// TextureCache: image files turned into textures, loaded once and shared.
//
// Textures are keyed by the full path Files finds for the name asked for, so
// "plist/a.png" and an absolute path to the same file are one texture. Files
// are plain images (PNG; whatever the platform's ImageDecoder reads) or
// encrypted texture containers (texture_container.h), which are decrypted
// with the texture key before decoding.
//
// Asynchronous loading: addImageAsync() queues the file for the cache's own
// loader thread, which reads, decrypts and decodes it (the heavy part, off the
// main thread). The texture is made and the callback runs on the main thread,
// from runMainThreadTasks() at the start of a later Stage::step: never inside
// addImageAsync, never on the loader thread. Callbacks run in the order of the
// requests, also for files that were cached already or fail to load.
//
// Threads: every method is main-thread only. The loader thread starts at the
// first asynchronous request and is joined by shutdown() (or the destructor);
// requests still queued then are dropped without calling back. Without
// threads (DetachedMode::EndOfFrame) no loader thread starts: each request is
// decoded as detached work at the end of the frame it was made in.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine/platform.h"
#include "engine/texture.h"
#include "engine/texture_container.h"

namespace engine {

class TextureCache {
public:
    // Gets the texture, or null when the file is missing or cannot be
    // decoded (the reason has been logged). The pointer is valid during the
    // call; keep a RefPtr to hold the texture beyond it.
    using LoadCallback = std::function<void(Texture* texture)>;

    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The process-wide cache the game and Sprite::create(file) use.
    static TextureCache& shared();

    // ---- Texture key --------------------------------------------------------------
    // Sets part `index` (0 ... 3) of the 128-bit key encrypted textures were
    // prepared with; another index is logged and ignored. Applies to loads
    // requested afterwards.
    void setTextureKeyPart(int index, std::uint32_t value);
    void setTextureKey(const TextureKey& key);

    // ---- Loading ------------------------------------------------------------------
    // Loads at once on the calling (main) thread; the cached texture when
    // there is one. Null (logged) on failure.
    RefPtr<Texture> addImage(const std::string& name);
    // See the top of this file. The callback may be empty.
    void addImageAsync(const std::string& name, LoadCallback callback);
    // Asynchronous requests whose callback has not run yet.
    std::size_t pendingLoads() const { return _pending; }
    // Blocks until the loader thread has finished every request queued so far
    // (their completions are then posted, not yet run). For tests and for
    // orderly shutdown.
    void waitForLoader();

    // ---- Lookup and removal -----------------------------------------------------
    // The cached texture for a name (or full path), or null. Does not load.
    Texture* getTextureForKey(const std::string& name) const;
    // Drops the cache's reference; sprites and frames using the texture keep
    // it alive. Unknown textures are ignored.
    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& name);
    void removeAllTextures();
    std::size_t textureCount() const { return _textures.size(); }

    // Stops and joins the loader thread; queued requests are dropped and
    // their callbacks never run. Later asynchronous requests start it again.
    void shutdown();
    // shutdown(), removeAllTextures() and a zero key. For tests.
    void reset();

private:
    // State shared with the loader thread and with posted completions, which
    // may outlive this cache or its shutdown (they then do nothing).
    struct Loader;
    // Main-thread half of a request: what the completion hands over.
    struct Waiting {
        LoadCallback callback;
        RefPtr<Texture> cachedAtRequest;  // held so that a removal meanwhile cannot lose it
    };

    void startLoader();
    // Takes the oldest queued request, decodes it and posts its completion.
    static void loadNext(const std::shared_ptr<Loader>& loader);
    RefPtr<Texture> insert(const std::string& path, Image image);
    void complete(std::uint64_t serial, const std::string& path, bool ok, Image image);
    std::string cacheKeyFor(const std::string& name) const;

    TextureKey _key{};
    std::unordered_map<std::string, RefPtr<Texture>> _textures;
    std::map<std::uint64_t, Waiting> _waiting;  // by request serial
    std::uint64_t _nextSerial = 1;
    std::size_t _pending = 0;
    std::shared_ptr<Loader> _loader;
    std::thread _thread;
};

// Decrypts (when `bytes` is a texture container) and decodes an image with
// the installed ImageDecoder. Thread-safe; used by the cache on both threads. On failure returns false
// and sets `error`.
bool decodeTextureFile(std::span<const std::uint8_t> bytes, const TextureKey& key, Image& out,
                       std::string& error);

}  // namespace engine
