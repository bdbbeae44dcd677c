/*
 * Turns image names into textures and keeps them by resolved path, so that a file is normally
 * decoded once. A load reads the file, decrypts it if it is a container, runs the platform's
 * decoder and checks the result. addImage does this at once; addImageAsync queues a job that a
 * loader thread, or detached work at the end of the frame, decodes before posting the pixels to
 * the main thread, where complete creates the texture and runs the callback. The texture map and
 * the waiting list have no lock and belong to the main thread; the Loader is what both sides
 * share.
 */
#include "engine/texture_cache.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/detached.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/main_thread.h"

namespace engine {

// Held by shared_ptr from the thread, detached work and posted completions, so it outlives the
// cache's own use of it. The mutex guards queue, busy and stop.
struct TextureCache::Loader {
    struct Job {
        std::uint64_t serial = 0;
        std::string path;  // "" when the file was not found: nothing to decode
        // False when the texture was already cached at the request; the job still passes through
        // the queue, so its callback arrives later like the others.
        bool decode = true;
        // A copy taken at the request, so changing the cache's key does not affect jobs already
        // queued.
        TextureKey key{};
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Job> queue;
    // True from taking a job until its completion is posted; an empty queue alone does not mean
    // the work is done.
    bool busy = false;
    bool stop = false;
    // Main thread only: the cache completions report to, null once shut down.
    TextureCache* owner = nullptr;
};

namespace {

bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Reads and decodes a file; logs and returns false on failure.
bool loadImage(const std::string& path, const TextureKey& key, Image& image) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!readWholeFile(path, bytes)) {
        error = "cannot read the file";
    } else if (decodeTextureFile(bytes, key, image, error)) {
        return true;
    }
    logf("cannot load texture \"%s\": %s", path.c_str(), error.c_str());
    return false;
}

// The decoder a thread has used, kept alive so that what it holds for the
// thread is released when the thread ends or the platform's decoder changes.
class DecoderOfThisThread {
public:
    DecoderOfThisThread() = default;
    DecoderOfThisThread(const DecoderOfThisThread&) = delete;
    DecoderOfThisThread& operator=(const DecoderOfThisThread&) = delete;
    ~DecoderOfThisThread() { release(); }

    // Must run on the thread that decodes, since releaseThreadState acts for the calling thread.
    // The old decoder is released before it is replaced.
    void track(std::shared_ptr<ImageDecoder> current) {
        if (current != _decoder) {
            release();
            _decoder = std::move(current);
        }
    }

private:
    void release() {
        if (_decoder) {
            _decoder->releaseThreadState();
        }
    }
    std::shared_ptr<ImageDecoder> _decoder;
};

}  // namespace

bool decodeTextureFile(std::span<const std::uint8_t> bytes, const TextureKey& key, Image& out,
                       std::string& error) {
    std::vector<std::uint8_t> decrypted;
    if (isTextureContainer(bytes)) {
        if (!decryptTexture(bytes, key, decrypted, error)) {
            return false;
        }
        // The span now views the local vector, which therefore has to live until decoding is over.
        bytes = decrypted;
    }
    // This local reference keeps the decoder alive through the decode even if the platform's
    // decoder is replaced meanwhile.
    std::shared_ptr<ImageDecoder> decoder = currentPlatform().images;
    if (!decoder) {
        error = "no image decoder is installed";
        return false;
    }
    if (!decoder->decode(bytes, out, error)) {
        return false;
    }
    // Four bytes per pixel: a 2 by 3 image must hold exactly 24. The sizes are widened before
    // multiplying so that the product is not computed in int.
    if (out.width <= 0 || out.height <= 0 ||
        out.rgba.size() != static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4) {
        error = "the decoder returned an inconsistent image";
        return false;
    }
    return true;
}

TextureCache::TextureCache() : _loader(std::make_shared<Loader>()) {
    _loader->owner = this;
}

TextureCache::~TextureCache() {
    shutdown();
}

TextureCache& TextureCache::shared() {
    static TextureCache cache;
    return cache;
}

void TextureCache::setTextureKeyPart(int index, std::uint32_t value) {
    if (index < 0 || index > 3) {
        logf("texture key part %d ignored: parts are numbered 0 to 3", index);
        return;
    }
    _key[static_cast<std::size_t>(index)] = value;
}

void TextureCache::setTextureKey(const TextureKey& key) {
    _key = key;
}

// Falls back to the name itself, so a texture can still be found by its full path after its file
// has gone.
std::string TextureCache::cacheKeyFor(const std::string& name) const {
    std::string path = Files::shared().findSilently(name);
    return path.empty() ? name : path;
}

RefPtr<Texture> TextureCache::insert(const std::string& path, Image image) {
    RefPtr<Texture> texture = Texture::create(image.width, image.height, std::move(image.rgba));
    if (texture) {
        // A failed creation is not stored, so the next request tries again.
        _textures[path] = texture;
    }
    return texture;
}

RefPtr<Texture> TextureCache::addImage(const std::string& name) {
    const std::string path = Files::shared().fullPathFor(name);
    if (path.empty()) {
        return nullptr;
    }
    if (auto it = _textures.find(path); it != _textures.end()) {
        return it->second;
    }
    Image image;
    if (!loadImage(path, _key, image)) {
        return nullptr;
    }
    return insert(path, std::move(image));
}

void TextureCache::startLoader() {
    // A running thread is reused. After shutdown has joined it, the next asynchronous request
    // starts a new one.
    if (_thread.joinable()) {
        return;
    }
    _thread = std::thread([loader = _loader] {
        DecoderOfThisThread decoder;
        for (;;) {
            {
                std::unique_lock lock(loader->mutex);
                loader->wake.wait(lock, [&] { return loader->stop || !loader->queue.empty(); });
                // Stop is tested before any job is taken. The lock ends with this block because
                // loadNext locks the same mutex.
                if (loader->stop) {
                    return;
                }
            }
            decoder.track(currentPlatform().images);
            loadNext(loader);
        }
    });
}

void TextureCache::loadNext(const std::shared_ptr<Loader>& loader) {
    std::unique_lock lock(loader->mutex);
    if (loader->queue.empty()) {
        return;  // dropped by a shutdown since it was queued
    }
    Loader::Job job = std::move(loader->queue.front());
    loader->queue.pop_front();
    loader->busy = true;
    // Decoding happens unlocked, so the main thread can go on queueing requests.
    lock.unlock();

    Image image;
    const bool ok = job.decode && !job.path.empty() && loadImage(job.path, job.key, image);
    // Posted before busy is cleared: when waitForLoader returns, the completions of finished jobs
    // are already in the main thread's queue.
    postToMainThread(
        [loader, serial = job.serial, path = std::move(job.path), ok, image = std::move(image)]() mutable {
            if (loader->owner != nullptr) {
                loader->owner->complete(serial, path, ok, std::move(image));
            }
        });

    lock.lock();
    loader->busy = false;
    if (loader->queue.empty()) {
        loader->idle.notify_all();
    }
}

void TextureCache::addImageAsync(const std::string& name, LoadCallback callback) {
    Loader::Job job;
    job.serial = _nextSerial++;
    job.key = _key;
    job.path = Files::shared().fullPathFor(name);
    Waiting waiting{std::move(callback), nullptr};
    if (!job.path.empty()) {
        if (auto it = _textures.find(job.path); it != _textures.end()) {
            // This reference lets the request deliver its texture even if the cache drops it
            // before the completion runs.
            waiting.cachedAtRequest = it->second;
            job.decode = false;
        }
    }
    _waiting.emplace(job.serial, std::move(waiting));
    ++_pending;
    {
        std::lock_guard lock(_loader->mutex);
        _loader->queue.push_back(std::move(job));
    }
    if (detachedMode() == DetachedMode::EndOfFrame) {
        // No threads: the decode runs with the other detached work at the end
        // of this frame and completes, as from the loader thread, at the
        // start of a later step.
        runDetached([loader = _loader] { loadNext(loader); });
        return;
    }
    startLoader();
    _loader->wake.notify_one();
}

void TextureCache::complete(std::uint64_t serial, const std::string& path, bool ok, Image image) {
    auto it = _waiting.find(serial);
    if (it == _waiting.end()) {
        return;
    }
    // The entry is moved out and erased before the callback runs, so a callback may start another
    // load or shut the cache down without disturbing this one.
    Waiting waiting = std::move(it->second);
    _waiting.erase(it);
    --_pending;

    RefPtr<Texture> texture = std::move(waiting.cachedAtRequest);
    if (!texture && !path.empty()) {
        // Two requests for one file made before either completes are both decoded. The first to
        // complete inserts its texture; the second takes that one and discards its own pixels.
        if (auto cached = _textures.find(path); cached != _textures.end()) {
            texture = cached->second;  // an earlier request for the same file won
        } else if (ok) {
            texture = insert(path, std::move(image));
        }
    }
    if (waiting.callback) {
        // Null reports failure. The local reference lasts only until this call returns, so a
        // receiver that needs the texture regardless of the cache must take its own.
        waiting.callback(texture.get());
    }
}

// Waits for decoding only; callbacks still run later, when the main thread handles the posted
// completions.
void TextureCache::waitForLoader() {
    std::unique_lock lock(_loader->mutex);
    _loader->idle.wait(lock, [&] { return _loader->queue.empty() && !_loader->busy; });
}

Texture* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = _textures.find(cacheKeyFor(name));
    return it == _textures.end() ? nullptr : it->second.get();
}

// Compares pointers, so it needs no name. Only the cache's reference is dropped; other holders
// keep the texture.
void TextureCache::removeTexture(Texture* texture) {
    std::erase_if(_textures, [texture](const auto& entry) { return entry.second.get() == texture; });
}

void TextureCache::removeTextureForKey(const std::string& name) {
    _textures.erase(cacheKeyFor(name));
}

void TextureCache::removeAllTextures() {
    _textures.clear();
}

void TextureCache::shutdown() {
    if (_thread.joinable()) {
        {
            std::lock_guard lock(_loader->mutex);
            // Set under the mutex so that the thread cannot miss it between testing its condition
            // and going to sleep. The join below then waits for any decode in progress.
            _loader->stop = true;
            _loader->queue.clear();
        }
        _loader->wake.notify_all();
        _thread.join();
    }
    // Completions already posted find no owner and do nothing.
    _loader->owner = nullptr;
    // A fresh Loader is needed because the old one may be marked stopped and may still be held by
    // posted completions. Waiting callbacks are discarded without being called.
    _loader = std::make_shared<Loader>();
    _loader->owner = this;
    _waiting.clear();
    _pending = 0;
}

void TextureCache::reset() {
    // Comes first so that no outstanding load can put a texture back after the map is emptied.
    shutdown();
    removeAllTextures();
    _key = {};
}

}  // namespace engine
