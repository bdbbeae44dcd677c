#include "backends/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "backends/alsa_messages.h"
#include "engine/log.h"

namespace engine {

std::atomic<SdlAudio*> SdlAudio::_active{nullptr};

namespace {

// SDL keeps per-thread state (its error text, for one) that is only freed by
// SDL_TLSCleanup on the thread that owns it. Effects are started from
// short-lived worker threads, so each thread that calls in releases that state
// when it ends.
struct SdlThreadStateRelease {
    ~SdlThreadStateRelease() { SDL_TLSCleanup(); }
};

void releaseSdlStateWhenThreadEnds() {
    static thread_local SdlThreadStateRelease release;
    (void)release;
}

// What failed opens left of SDL's audio subsystem. Its driver is stopped at
// once on a thread of its own: stopping it waits up to 100 ms for SDL's
// device-watching thread, which neither the game's start nor its end should
// wait for. The subsystem's start count (which also holds SDL's event
// system) is given back later by quitSubsystemsLeftByFailedOpens, once that
// thread is done; the driver being gone by then, that is quick.
struct FailedOpens {
    std::mutex mutex;
    int subsystemsLeftUp = 0;
    std::thread driverStop;
    // A program that never called quitSubsystemsLeftByFailedOpens still
    // waits for the thread before it ends.
    ~FailedOpens() {
        if (driverStop.joinable()) {
            driverStop.join();
        }
    }
};

FailedOpens& failedOpens() {
    static FailedOpens left;
    return left;
}

void leaveSubsystemAfterFailedOpen() {
#ifdef __EMSCRIPTEN__
    // The browser's driver watches no devices, and its audio belongs to the
    // page's main thread: it stops here at once.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
#else
    FailedOpens& left = failedOpens();
    std::lock_guard lock(left.mutex);
    ++left.subsystemsLeftUp;
    if (!left.driverStop.joinable()) {
        left.driverStop = std::thread([] {
            releaseSdlStateWhenThreadEnds();
            SDL_AudioQuit();
        });
    }
#endif
}

constexpr int kRate = 44100;
constexpr int kOutputChannels = 2;

int mixerVolume(float v) {
    return std::clamp(static_cast<int>(std::lround(v * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

// A copy of `source` played `pitch` times faster, by linear interpolation
// between the device-format (signed 16-bit stereo) frames.
Mix_Chunk* resampled(const Mix_Chunk* source, float pitch) {
    const auto* in = reinterpret_cast<const Sint16*>(source->abuf);
    const size_t inFrames = source->alen / (sizeof(Sint16) * kOutputChannels);
    const size_t outFrames = std::max<size_t>(1, static_cast<size_t>(static_cast<double>(inFrames) / pitch));
    const size_t bytes = outFrames * sizeof(Sint16) * kOutputChannels;
    auto* out = static_cast<Sint16*>(SDL_malloc(bytes));
    if (out == nullptr) {
        return nullptr;
    }
    for (size_t f = 0; f < outFrames; ++f) {
        const double at = static_cast<double>(f) * pitch;
        const size_t i = std::min(static_cast<size_t>(at), inFrames > 0 ? inFrames - 1 : 0);
        const size_t j = std::min(i + 1, inFrames > 0 ? inFrames - 1 : 0);
        const double t = at - static_cast<double>(i);
        for (int c = 0; c < kOutputChannels; ++c) {
            const double a = inFrames > 0 ? in[i * kOutputChannels + c] : 0;
            const double b = inFrames > 0 ? in[j * kOutputChannels + c] : 0;
            out[f * kOutputChannels + c] = static_cast<Sint16>(std::lround(a + (b - a) * t));
        }
    }
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(out), static_cast<Uint32>(bytes));
    if (chunk == nullptr) {
        SDL_free(out);
        return nullptr;
    }
    chunk->allocated = 1;  // Mix_FreeChunk then frees the samples too
    return chunk;
}

}  // namespace

void SdlAudio::quitSubsystemsLeftByFailedOpens() {
    FailedOpens& left = failedOpens();
    std::lock_guard lock(left.mutex);
    if (left.driverStop.joinable()) {
        left.driverStop.join();
    }
    for (; left.subsystemsLeftUp > 0; --left.subsystemsLeftUp) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

std::shared_ptr<SdlAudio> SdlAudio::create() {
    auto audio = std::make_shared<SdlAudio>();
    if (!audio->open()) {
        return nullptr;
    }
    return audio;
}

SdlAudio::SdlAudio() = default;

SdlAudio::~SdlAudio() {
    shutdown();
}

bool SdlAudio::open() {
    std::unique_lock life(_lifecycle);
    if (_active.load() != nullptr) {
        log("no sound: another SDL_mixer backend has the audio device");
        return false;
    }
    // A driver an earlier failed open left stopping must be gone before SDL
    // starts one afresh.
    quitSubsystemsLeftByFailedOpens();
    routeAlsaMessagesToDebugLog();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logf("no sound: the audio system cannot start (%s)", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_MP3);
    // No format changes allowed: SDL converts to the device, and the
    // resampler can count on signed 16-bit stereo frames.
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kOutputChannels, 1024, nullptr, 0) != 0) {
        logf("no sound: the audio device cannot be opened (%s)", Mix_GetError());
        Mix_Quit();
        leaveSubsystemAfterFailedOpen();
        return false;
    }
    Mix_AllocateChannels(kChannels);
    _active.store(this);
    Mix_ChannelFinished(&SdlAudio::onChannelFinished);
    _open = true;
    return true;
}

void SdlAudio::onChannelFinished(int channel) {
    SdlAudio* self = _active.load();
    if (self != nullptr && channel >= 0 && channel < kChannels) {
        self->_channelIds[static_cast<size_t>(channel)].store(0);
    }
}

Mix_Chunk* SdlAudio::chunkFor(const std::string& path, float pitch) {
    char pitchKey[32];
    std::snprintf(pitchKey, sizeof pitchKey, "#%.3f", static_cast<double>(pitch));
    const std::string key = path + pitchKey;
    {
        std::lock_guard lock(_mutex);
        if (auto it = _chunks.find(key); it != _chunks.end()) {
            return it->second;
        }
    }
    // Decoding takes milliseconds: it runs outside the state lock, so that
    // the main thread's music calls never wait for a worker's decoding.
    Mix_Chunk* made = nullptr;
    if (std::fabs(pitch - 1.0f) < 0.0005f) {
        made = Mix_LoadWAV(path.c_str());
    } else if (Mix_Chunk* plain = chunkFor(path, 1.0f)) {
        made = resampled(plain, pitch);
    }
    std::lock_guard lock(_mutex);
    if (made == nullptr) {
        if (!_reported[path]) {
            _reported[path] = true;
            logf("sound %s cannot be played: %s", path.c_str(), Mix_GetError());
        }
        return nullptr;
    }
    auto [it, inserted] = _chunks.emplace(key, made);
    if (!inserted) {
        Mix_FreeChunk(made);  // another thread decoded the same sound meanwhile
    }
    return it->second;
}

void SdlAudio::applyChannelVolume(int channel) {
    Mix_Volume(channel, mixerVolume(_channelGains[static_cast<size_t>(channel)] * _effectsVolume));
}

unsigned SdlAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    releaseSdlStateWhenThreadEnds();
    std::shared_lock life(_lifecycle);
    if (!_open || !(pitch > 0.0f)) {
        return 0;
    }
    Mix_Chunk* chunk = chunkFor(path, std::clamp(pitch, 0.25f, 4.0f));
    if (chunk == nullptr) {
        return 0;
    }
    std::lock_guard lock(_mutex);
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0 || channel >= kChannels) {
        return 0;  // every channel is busy: the effect is dropped
    }
    pan = std::clamp(pan, -1.0f, 1.0f);
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - pan)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + pan)));
    Mix_SetPanning(channel, left, right);
    _channelGains[static_cast<size_t>(channel)] = std::clamp(gain, 0.0f, 1.0f);
    applyChannelVolume(channel);
    const unsigned id = _nextId++;
    _channelIds[static_cast<size_t>(channel)].store(id);
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) != channel) {
        _channelIds[static_cast<size_t>(channel)].store(0);
        return 0;
    }
    return id;
}

void SdlAudio::stopEffect(unsigned id) {
    releaseSdlStateWhenThreadEnds();
    std::shared_lock life(_lifecycle);
    std::lock_guard lock(_mutex);
    if (!_open || id == 0) {
        return;
    }
    for (int c = 0; c < kChannels; ++c) {
        if (_channelIds[static_cast<size_t>(c)].load() == id) {
            Mix_HaltChannel(c);
            _channelIds[static_cast<size_t>(c)].store(0);
        }
    }
}

bool SdlAudio::isEffectPlaying(unsigned id) {
    std::shared_lock life(_lifecycle);
    std::lock_guard lock(_mutex);
    if (!_open || id == 0) {
        return false;
    }
    for (int c = 0; c < kChannels; ++c) {
        if (_channelIds[static_cast<size_t>(c)].load() == id) {
            return Mix_Playing(c) != 0;
        }
    }
    return false;
}

void SdlAudio::stopAllEffects() {
    std::shared_lock life(_lifecycle);
    std::lock_guard lock(_mutex);
    if (_open) {
        Mix_HaltChannel(-1);
    }
}

void SdlAudio::setEffectsVolume(float volume) {
    std::shared_lock life(_lifecycle);
    std::lock_guard lock(_mutex);
    _effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    if (_open) {
        for (int c = 0; c < kChannels; ++c) {
            applyChannelVolume(c);
        }
    }
}

void SdlAudio::playMusic(const std::string& path, bool loop) {
    std::shared_lock life(_lifecycle);
    std::lock_guard lock(_mutex);
    if (!_open) {
        return;
    }
    Mix_HaltMusic();
    if (_music != nullptr) {
        Mix_FreeMusic(_music);
        _music = nullptr;
    }
    _music = Mix_LoadMUS(path.c_str());
    if (_music == nullptr || Mix_PlayMusic(_music, loop ? -1 : 1) != 0) {
        logf("music %s cannot be played: %s", path.c_str(), Mix_GetError());
    }
}

void SdlAudio::stopMusic() {
    std::shared_lock life(_lifecycle);
    std::lock_guard lock(_mutex);
    if (_open) {
        Mix_HaltMusic();
    }
}

void SdlAudio::pauseMusic() {
    std::shared_lock life(_lifecycle);
    std::lock_guard lock(_mutex);
    if (_open) {
        Mix_PauseMusic();
    }
}

void SdlAudio::resumeMusic() {
    std::shared_lock life(_lifecycle);
    std::lock_guard lock(_mutex);
    if (_open) {
        Mix_ResumeMusic();
    }
}

bool SdlAudio::isMusicPlaying() {
    std::shared_lock life(_lifecycle);
    std::lock_guard lock(_mutex);
    return _open && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void SdlAudio::setMusicVolume(float volume) {
    std::shared_lock life(_lifecycle);
    std::lock_guard lock(_mutex);
    if (_open) {
        Mix_VolumeMusic(mixerVolume(std::clamp(volume, 0.0f, 1.0f)));
    }
}

void SdlAudio::shutdown() {
    // Exclusive: waits for calls under way (an effect being decoded, say).
    std::unique_lock life(_lifecycle);
    std::lock_guard lock(_mutex);
    if (!_open) {
        return;
    }
    _open = false;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_ChannelFinished(nullptr);
    SdlAudio* self = this;
    _active.compare_exchange_strong(self, nullptr);
    for (auto& [key, chunk] : _chunks) {
        Mix_FreeChunk(chunk);
    }
    _chunks.clear();
    if (_music != nullptr) {
        Mix_FreeMusic(_music);
        _music = nullptr;
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine
