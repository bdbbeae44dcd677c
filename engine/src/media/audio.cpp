/*
 * Forwards sound calls to the platform's audio backend, and turns them into no-ops once shutdown
 * begins or when there is no backend. Calls hold a shared lock on the lifecycle while they run, so
 * they may overlap each other but not shutdown or reset, which take it exclusively. Volumes are
 * also stored here, so they can be read back without a backend.
 */
#include "engine/audio.h"

#include <algorithm>

#include "engine/files.h"

namespace engine {
namespace {

float clampVolume(float volume) {
    return std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace

Audio& Audio::shared() {
    // Deliberately leaked: detached sound workers may call in while static
    // destructors run at exit.
    static Audio* audio = new Audio();
    return *audio;
}

template <typename Call>
bool Audio::withBackend(Call&& call) {
    // Turns callers away before they touch the lock, so they don't queue behind a shutdown that is
    // waiting for it.
    if (_closing) {
        return false;
    }
    std::shared_lock lock(_lifecycle);
    // Checked again under the lock, as shutdown may have begun or finished between the first test
    // and here.
    if (_shutDown || _closing) {
        return false;
    }
    // The local shared_ptr keeps the backend alive until the call returns.
    std::shared_ptr<AudioBackend> audio = currentPlatform().audio;
    if (!audio) {
        return false;
    }
    call(*audio);
    return true;
}

unsigned Audio::playEffect(std::string_view name, bool loop, float pitch, float pan, float gain) {
    // Stays 0 when the backend is unavailable or the file isn't found; stopEffect ignores that id.
    unsigned id = 0;
    withBackend([&](AudioBackend& audio) {
        const std::string path = Files::shared().fullPathFor(name);
        if (!path.empty()) {
            id = audio.playEffect(path, loop, pitch, std::clamp(pan, -1.0f, 1.0f), clampVolume(gain));
        }
    });
    return id;
}

void Audio::stopEffect(unsigned id) {
    if (id != 0) {
        withBackend([id](AudioBackend& audio) { audio.stopEffect(id); });
    }
}

void Audio::stopAllEffects() {
    withBackend([](AudioBackend& audio) { audio.stopAllEffects(); });
}

void Audio::setEffectsVolume(float volume) {
    volume = clampVolume(volume);
    {
        // Released before the backend call, so this mutex is never held while waiting for
        // _lifecycle; reset takes the two in the opposite order.
        std::lock_guard guard(_volumeMutex);
        _effectsVolume = volume;
    }
    withBackend([volume](AudioBackend& audio) { audio.setEffectsVolume(volume); });
}

float Audio::effectsVolume() const {
    std::lock_guard guard(_volumeMutex);
    return _effectsVolume;
}

void Audio::playBackgroundMusic(std::string_view name, bool loop) {
    withBackend([&](AudioBackend& audio) {
        const std::string path = Files::shared().fullPathFor(name);
        if (!path.empty()) {
            audio.playMusic(path, loop);
        }
    });
}

void Audio::stopBackgroundMusic() {
    withBackend([](AudioBackend& audio) { audio.stopMusic(); });
}

void Audio::pauseBackgroundMusic() {
    withBackend([](AudioBackend& audio) { audio.pauseMusic(); });
}

void Audio::resumeBackgroundMusic() {
    withBackend([](AudioBackend& audio) { audio.resumeMusic(); });
}

bool Audio::isBackgroundMusicPlaying() {
    bool playing = false;
    withBackend([&](AudioBackend& audio) { playing = audio.isMusicPlaying(); });
    return playing;
}

void Audio::setBackgroundMusicVolume(float volume) {
    volume = clampVolume(volume);
    {
        std::lock_guard guard(_volumeMutex);
        _musicVolume = volume;
    }
    withBackend([volume](AudioBackend& audio) { audio.setMusicVolume(volume); });
}

float Audio::backgroundMusicVolume() const {
    std::lock_guard guard(_volumeMutex);
    return _musicVolume;
}

void Audio::shutdown() {
    _closing = true;
    // The exclusive lock waits for every call under way; new calls see _closing.
    std::unique_lock lock(_lifecycle);
    // A second call stops here, so the backend is shut down once.
    if (_shutDown) {
        return;
    }
    _shutDown = true;
    if (std::shared_ptr<AudioBackend> audio = currentPlatform().audio) {
        audio->stopAllEffects();
        audio->stopMusic();
        audio->shutdown();
    }
}

// Already true while shutdown still waits for running calls.
bool Audio::isShutDown() const {
    return _closing;
}

void Audio::reset() {
    std::unique_lock lock(_lifecycle);
    _shutDown = false;
    _closing = false;
    std::lock_guard guard(_volumeMutex);
    _effectsVolume = 1.0f;
    _musicVolume = 1.0f;
}

}  // namespace engine
