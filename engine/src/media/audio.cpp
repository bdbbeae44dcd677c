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
    if (closing_) {
        return false;
    }
    std::shared_lock lock(lifecycle_);
    if (shutDown_ || closing_) {
        return false;
    }
    std::shared_ptr<AudioBackend> audio = currentPlatform().audio;
    if (!audio) {
        return false;
    }
    call(*audio);
    return true;
}

unsigned Audio::playEffect(std::string_view name, bool loop, float pitch, float pan, float gain) {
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
        std::lock_guard guard(volumeMutex_);
        effectsVolume_ = volume;
    }
    withBackend([volume](AudioBackend& audio) { audio.setEffectsVolume(volume); });
}

float Audio::effectsVolume() const {
    std::lock_guard guard(volumeMutex_);
    return effectsVolume_;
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
        std::lock_guard guard(volumeMutex_);
        musicVolume_ = volume;
    }
    withBackend([volume](AudioBackend& audio) { audio.setMusicVolume(volume); });
}

float Audio::backgroundMusicVolume() const {
    std::lock_guard guard(volumeMutex_);
    return musicVolume_;
}

void Audio::shutdown() {
    closing_ = true;
    // The exclusive lock waits for every call under way; new calls see closing_.
    std::unique_lock lock(lifecycle_);
    if (shutDown_) {
        return;
    }
    shutDown_ = true;
    if (std::shared_ptr<AudioBackend> audio = currentPlatform().audio) {
        audio->stopAllEffects();
        audio->stopMusic();
        audio->shutdown();
    }
}

bool Audio::isShutDown() const {
    return closing_;
}

void Audio::reset() {
    std::unique_lock lock(lifecycle_);
    shutDown_ = false;
    closing_ = false;
    std::lock_guard guard(volumeMutex_);
    effectsVolume_ = 1.0f;
    musicVolume_ = 1.0f;
}

}  // namespace engine
