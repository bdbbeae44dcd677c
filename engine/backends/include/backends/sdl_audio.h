#pragma once

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>

#include "engine/platform.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

// Effects and music through SDL_mixer on the default audio device (or the
// device SDL_AUDIODRIVER selects; "dummy" plays into nothing at real speed).
//
// Effects play on a fixed pool of mixer channels; pan and volume are set on
// the channel before the effect starts. Pitch other than 1 is done by
// resampling the decoded sound once per (file, pitch) pair, so a higher
// pitch is also shorter, as on a tape. Decoded effects are kept until
// shutdown (the game plays a small fixed set).
//
// Threads: every method may be called from any thread. Calls share a
// lifecycle lock that shutdown() takes exclusively (so it waits for calls
// under way, and calls after it do nothing); a state mutex guards channels
// and caches for microseconds at a time. Decoding a new effect happens
// outside the state mutex, so the main thread's music calls never wait for
// a worker's decoding. SDL_mixer reports a finished channel from its audio
// thread; that path only clears an atomic slot and takes no lock.
class SdlAudio final : public AudioBackend {
public:
    static constexpr int kChannels = 32;

    // Null, after one log line, when no audio device can be opened, or when
    // another SdlAudio has it open (SDL_mixer is one per process).
    static std::shared_ptr<SdlAudio> create();

    // A failed open stops SDL's audio driver on a thread of its own
    // (stopping it waits up to 100 ms for SDL's device-watching thread, which
    // would hold up the game's start or end) and leaves the audio subsystem
    // counted as started. This waits for that thread and quits what such
    // opens left; the program calls it at its end, and the next open calls
    // it first.
    static void quitSubsystemsLeftByFailedOpens();

    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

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

    // True while the effect with this id is still sounding.
    bool isEffectPlaying(unsigned id);

private:
    bool open();
    Mix_Chunk* chunkFor(const std::string& path, float pitch);
    void applyChannelVolume(int channel);
    static void onChannelFinished(int channel);

    std::shared_mutex _lifecycle;  // shared by calls, exclusive for open and shutdown
    std::mutex _mutex;             // channels, caches, volumes
    bool _open = false;            // written only under the exclusive lifecycle lock
    unsigned _nextId = 1;
    float _effectsVolume = 1.0f;
    std::array<std::atomic<unsigned>, kChannels> _channelIds{};  // 0: idle
    std::array<float, kChannels> _channelGains{};
    std::map<std::string, Mix_Chunk*> _chunks;  // "path#pitch" -> decoded effect
    std::map<std::string, bool> _reported;      // files already logged as unplayable
    _Mix_Music* _music = nullptr;

    static std::atomic<SdlAudio*> _active;
};

}  // namespace engine
