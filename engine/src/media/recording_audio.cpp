#include <algorithm>

#include "engine/audio.h"

namespace engine {

void RecordingAudio::record(Call call) {
    if (shutDown_) {
        ++callsAfterShutdown_;
    }
    if (calls_.size() == kKeptCalls) {
        calls_.pop_front();
    }
    calls_.push_back(std::move(call));
}

unsigned RecordingAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    std::lock_guard lock(mutex_);
    const unsigned id = nextId_++;
    if (loop) {
        looping_.push_back(id);
    }
    record({.kind = Call::Kind::PlayEffect,
            .path = path,
            .id = id,
            .loop = loop,
            .pitch = pitch,
            .pan = pan,
            .gain = gain});
    return id;
}

void RecordingAudio::stopEffect(unsigned id) {
    std::lock_guard lock(mutex_);
    std::erase(looping_, id);
    record({.kind = Call::Kind::StopEffect, .id = id});
}

void RecordingAudio::stopAllEffects() {
    std::lock_guard lock(mutex_);
    looping_.clear();
    record({.kind = Call::Kind::StopAllEffects});
}

void RecordingAudio::setEffectsVolume(float volume) {
    std::lock_guard lock(mutex_);
    record({.kind = Call::Kind::EffectsVolume, .volume = volume});
}

void RecordingAudio::playMusic(const std::string& path, bool loop) {
    std::lock_guard lock(mutex_);
    music_ = path;
    musicPaused_ = false;
    record({.kind = Call::Kind::PlayMusic, .path = path, .loop = loop});
}

void RecordingAudio::stopMusic() {
    std::lock_guard lock(mutex_);
    music_.clear();
    musicPaused_ = false;
    record({.kind = Call::Kind::StopMusic});
}

void RecordingAudio::pauseMusic() {
    std::lock_guard lock(mutex_);
    musicPaused_ = !music_.empty();
    record({.kind = Call::Kind::PauseMusic});
}

void RecordingAudio::resumeMusic() {
    std::lock_guard lock(mutex_);
    musicPaused_ = false;
    record({.kind = Call::Kind::ResumeMusic});
}

bool RecordingAudio::isMusicPlaying() {
    std::lock_guard lock(mutex_);
    return !music_.empty() && !musicPaused_;
}

void RecordingAudio::setMusicVolume(float volume) {
    std::lock_guard lock(mutex_);
    record({.kind = Call::Kind::MusicVolume, .volume = volume});
}

void RecordingAudio::shutdown() {
    std::lock_guard lock(mutex_);
    record({.kind = Call::Kind::Shutdown});
    shutDown_ = true;
    looping_.clear();
    music_.clear();
}

std::vector<RecordingAudio::Call> RecordingAudio::calls() const {
    std::lock_guard lock(mutex_);
    return {calls_.begin(), calls_.end()};
}

std::vector<std::string> RecordingAudio::effectsPlayed() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> paths;
    for (const Call& call : calls_) {
        if (call.kind == Call::Kind::PlayEffect) {
            paths.push_back(call.path);
        }
    }
    return paths;
}

std::string RecordingAudio::currentMusic() const {
    std::lock_guard lock(mutex_);
    return music_;
}

std::vector<unsigned> RecordingAudio::loopingEffects() const {
    std::lock_guard lock(mutex_);
    return looping_;
}

int RecordingAudio::callsAfterShutdown() const {
    std::lock_guard lock(mutex_);
    return callsAfterShutdown_;
}

void RecordingAudio::clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

}  // namespace engine
