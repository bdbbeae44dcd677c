/*
 * Plays nothing: each request is appended to a bounded log and updates a small model of what would
 * be sounding, namely the looping effect ids and the current music track with its paused flag. The
 * query methods answer from that log and model and hand back copies. Every method except record
 * holds _mutex for its whole body, so the model and the log change together.
 */
#include <algorithm>

#include "engine/audio.h"

namespace engine {

// Takes no lock itself, because its callers already hold _mutex. Once kKeptCalls entries are held,
// the oldest is dropped to make room.
void RecordingAudio::record(Call call) {
    if (_shutDown) {
        ++_callsAfterShutdown;
    }
    if (_calls.size() == kKeptCalls) {
        _calls.pop_front();
    }
    _calls.push_back(std::move(call));
}

unsigned RecordingAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    std::lock_guard lock(_mutex);
    const unsigned id = _nextId++;
    // A one-shot effect gets an id but is not tracked; a loop stays listed until stopEffect,
    // stopAllEffects or shutdown removes it.
    if (loop) {
        _looping.push_back(id);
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
    std::lock_guard lock(_mutex);
    std::erase(_looping, id);
    record({.kind = Call::Kind::StopEffect, .id = id});
}

void RecordingAudio::stopAllEffects() {
    std::lock_guard lock(_mutex);
    _looping.clear();
    record({.kind = Call::Kind::StopAllEffects});
}

void RecordingAudio::setEffectsVolume(float volume) {
    std::lock_guard lock(_mutex);
    record({.kind = Call::Kind::EffectsVolume, .volume = volume});
}

void RecordingAudio::playMusic(const std::string& path, bool loop) {
    std::lock_guard lock(_mutex);
    _music = path;
    _musicPaused = false;
    record({.kind = Call::Kind::PlayMusic, .path = path, .loop = loop});
}

void RecordingAudio::stopMusic() {
    std::lock_guard lock(_mutex);
    _music.clear();
    _musicPaused = false;
    record({.kind = Call::Kind::StopMusic});
}

void RecordingAudio::pauseMusic() {
    std::lock_guard lock(_mutex);
    _musicPaused = !_music.empty();
    record({.kind = Call::Kind::PauseMusic});
}

void RecordingAudio::resumeMusic() {
    std::lock_guard lock(_mutex);
    _musicPaused = false;
    record({.kind = Call::Kind::ResumeMusic});
}

bool RecordingAudio::isMusicPlaying() {
    std::lock_guard lock(_mutex);
    return !_music.empty() && !_musicPaused;
}

void RecordingAudio::setMusicVolume(float volume) {
    std::lock_guard lock(_mutex);
    record({.kind = Call::Kind::MusicVolume, .volume = volume});
}

void RecordingAudio::shutdown() {
    std::lock_guard lock(_mutex);
    // Recorded before the flag is set, so the first shutdown does not count itself in
    // _callsAfterShutdown, while a second one would.
    record({.kind = Call::Kind::Shutdown});
    _shutDown = true;
    _looping.clear();
    _music.clear();
}

std::vector<RecordingAudio::Call> RecordingAudio::calls() const {
    std::lock_guard lock(_mutex);
    return {_calls.begin(), _calls.end()};
}

// Built from the bounded log, so plays that were dropped from it or cleared are absent. Repeats
// appear once per play, oldest first.
std::vector<std::string> RecordingAudio::effectsPlayed() const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> paths;
    for (const Call& call : _calls) {
        if (call.kind == Call::Kind::PlayEffect) {
            paths.push_back(call.path);
        }
    }
    return paths;
}

std::string RecordingAudio::currentMusic() const {
    std::lock_guard lock(_mutex);
    return _music;
}

std::vector<unsigned> RecordingAudio::loopingEffects() const {
    std::lock_guard lock(_mutex);
    return _looping;
}

int RecordingAudio::callsAfterShutdown() const {
    std::lock_guard lock(_mutex);
    return _callsAfterShutdown;
}

// Empties the log only; ids, looping effects, music state and the after-shutdown count carry on.
void RecordingAudio::clear() {
    std::lock_guard lock(_mutex);
    _calls.clear();
}

}  // namespace engine
