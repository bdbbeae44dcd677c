#pragma once

// Sound effects and background music, over the AudioBackend the platform
// installed (SDL_mixer on the desktop, RecordingAudio headless and in tests).
//
// Names are asset names ("sound/btn.mp3") looked up through Files::shared();
// a missing file logs one line (from Files) and plays nothing. Without an
// installed audio backend every call is silently a no-op (ids are 0).
//
// Threads: every method may be called from any thread; the game plays each
// effect from a short-lived worker. shutdown() waits for calls under way,
// stops every sound and closes the backend; calls made after it return at
// once and do nothing, so workers still starting effects while the program
// ends are harmless.

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform.h"

namespace engine {

class Audio {
public:
    // The process-wide instance. It lives until the process ends (workers may
    // still reach it during exit), so it is never destroyed.
    static Audio& shared();

    // Plays an effect once, or looped until stopped. pitch: playback rate
    // factor (1 unchanged); pan: -1 left ... +1 right; gain: 0 ... 1, on top
    // of the effects volume. Returns an id for stopEffect, 0 if nothing plays.
    unsigned playEffect(std::string_view name, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    void stopAllEffects();
    // Clamped to 0 ... 1. Default 1.
    void setEffectsVolume(float volume);
    float effectsVolume() const;

    // Starts the music from its beginning, replacing any music.
    void playBackgroundMusic(std::string_view name, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // True while music plays and is not paused (false without a backend).
    bool isBackgroundMusicPlaying();
    // Clamped to 0 ... 1. Default 1.
    void setBackgroundMusicVolume(float volume);
    float backgroundMusicVolume() const;

    // Stops everything and shuts the backend down; see the header comment.
    void shutdown();
    bool isShutDown() const;
    // Undoes shutdown() and puts the volumes back to 1. For tests, which
    // install a fresh backend afterwards.
    void reset();

private:
    Audio() = default;

    // Runs `call(backend)` under the shared lock unless shutting down or no
    // backend is installed; returns whether it ran.
    template <typename Call>
    bool withBackend(Call&& call);

    // Calls hold _lifecycle shared; shutdown() holds it exclusively. _closing
    // turns new calls away before shutdown() waits, so that a steady stream of
    // effects cannot starve it (the reader-preferring lock would let them).
    mutable std::shared_mutex _lifecycle;
    std::atomic<bool> _closing = false;
    bool _shutDown = false;
    mutable std::mutex _volumeMutex;
    float _effectsVolume = 1.0f;
    float _musicVolume = 1.0f;
};

// An AudioBackend that plays nothing and remembers its calls, with the music
// state a real backend would report. For the headless platform and tests.
// It keeps the last kKeptCalls calls only, so a long headless run does not
// grow without end. Thread-safe.
class RecordingAudio : public AudioBackend {
public:
    struct Call {
        enum class Kind {
            PlayEffect,
            StopEffect,
            StopAllEffects,
            EffectsVolume,
            PlayMusic,
            StopMusic,
            PauseMusic,
            ResumeMusic,
            MusicVolume,
            Shutdown,
        };
        Kind kind = Kind::PlayEffect;
        std::string path{};  // PlayEffect, PlayMusic: the full path asked for
        unsigned id = 0;     // PlayEffect: the id given; StopEffect: the id asked for
        bool loop = false;
        float pitch = 1.0f, pan = 0.0f, gain = 1.0f;
        float volume = 0.0f;  // EffectsVolume, MusicVolume
    };
    static constexpr std::size_t kKeptCalls = 1000;

    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() override;
    void setMusicVolume(float volume) override;
    void shutdown() override;

    // The kept calls, oldest first.
    std::vector<Call> calls() const;
    // Paths of the effects among the kept calls, in order.
    std::vector<std::string> effectsPlayed() const;
    // The music's path while some music is loaded (playing or paused), else "".
    std::string currentMusic() const;
    // Effects started looped and not stopped since.
    std::vector<unsigned> loopingEffects() const;
    // Calls that arrived after shutdown() (a front end must never make any).
    int callsAfterShutdown() const;
    void clear();

private:
    void record(Call call);

    mutable std::mutex _mutex;
    std::deque<Call> _calls;
    std::vector<unsigned> _looping;
    unsigned _nextId = 1;
    std::string _music;
    bool _musicPaused = false;
    bool _shutDown = false;
    int _callsAfterShutdown = 0;
};

}  // namespace engine
