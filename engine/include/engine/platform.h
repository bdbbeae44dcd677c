#pragma once

// The services the engine asks of the platform it runs on: decoding images,
// rasterising system-font text and playing sound. The engine layer never
// includes SDL; the backends in engine/backends/ implement these interfaces
// (SDL_image, SDL_ttf with a fontconfig font, SDL_mixer) and install them at
// start with installPlatform(). Tests install fakes the same way and put the
// registry back with resetPlatform().
//
// Ownership: the registry holds shared pointers. An engine service copies the
// pointer it needs for the duration of a call (the texture loader thread keeps
// its decoder alive while it decodes), so replacing or resetting the platform
// while work is under way is safe; the old backend is destroyed when the last
// call using it returns.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A decoded picture: RGBA8, 4 bytes per pixel, straight (not premultiplied)
// alpha, rows top to bottom without padding, so rgba.size() == width * height * 4.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Turns the bytes of an encoded image file (PNG at least) into an Image.
// Thread-safe: the texture cache calls it from its loader thread while the
// main thread may call it too (synchronous loads).
class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;

    // On success fills `out` and returns true. On failure returns false and
    // sets `error` to a short reason ("not a PNG file", the decoder's own
    // message); `out` is then unspecified. Never throws for bad data.
    virtual bool decode(std::span<const std::uint8_t> bytes, Image& out, std::string& error) = 0;

    // Frees what the decoder's library keeps for the calling thread (an error
    // text, say). A thread that decoded calls it just before it ends.
    virtual void releaseThreadState() {}
};

// Vertical measures of one font at one size, in pixels (= design units: a label
// of font size 36 is rasterised with a 36 px font and drawn 1:1 in design space).
struct LineMetrics {
    int ascent = 0;    // baseline to the top of the tallest glyph, > 0
    int descent = 0;   // baseline to the bottom of the lowest glyph, >= 0 (below the baseline)
    int height = 0;    // height of a rendered line bitmap: ascent + descent
    int lineSkip = 0;  // recommended distance from one baseline to the next
};

// System-font text. Called on the main thread only (labels rebuild their
// texture there). The desktop and the headless backends use the same SDL_ttf
// rasteriser and the same font file, so every measure is identical in both.
//
// `font` names the font: "" is the default system font (one that covers
// Latin, Chinese, Japanese and Korean); anything else is a font file path or
// a fontconfig family the backend resolves, falling back to the default with
// one log line. `size` is the font size in pixels; a backend may round it to
// whole pixels but must round the same way in every call. `utf8` is one line:
// it holds no line break (the label splits lines before asking).
class TextRasterizer {
public:
    virtual ~TextRasterizer() = default;

    virtual LineMetrics metrics(std::string_view font, float size) = 0;

    // Horizontal advance of the whole string set on one line, kerning
    // included, in pixels. 0 for the empty string.
    virtual int measure(std::string_view font, float size, std::string_view utf8) = 0;

    // Rasterises one line into `out`: width == measure(font, size, utf8),
    // height == metrics(font, size).height, the baseline at row `ascent`.
    // Pixels are white (R = G = B = 255) with the glyph coverage (anti-aliased)
    // in alpha; the caller tints. The empty string gives a 0-wide image of
    // full height and returns true. Returns false (and logs why) only when
    // the text cannot be rasterised at all.
    virtual bool renderLine(std::string_view font, float size, std::string_view utf8, Image& out) = 0;

    // The language of the texts to come ("en", "zh", "ja", "ko"; "" unknown),
    // so that the default font can be one with that language's forms of the
    // characters Chinese, Japanese and Korean share. Call it before texts are
    // laid out: the default face, and with it the metrics, may change.
    virtual void setLanguage(std::string_view language) { (void)language; }
};

// Sound effects and background music. Thread-safe: effects are played from
// short-lived worker threads while the main thread controls the music, so
// every method may be called from any thread, also concurrently.
//
// Paths are full file paths the engine has already resolved through Files
// (the front end `Audio` does that); a backend does no searching. Effects and
// music are MP3 files (WAV/OGG where the backend supports them).
//
// Shutdown: the front end guarantees that no call is under way or starts
// after it has called shutdown(); shutdown() stops every sound and releases
// the device. The destructor must be safe after shutdown() and without it.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Starts an effect and returns its id (> 0), unique for this backend's
    // life, or 0 when it cannot be played (missing or bad file, no channel
    // free). loop: repeat until stopped. pitch: playback rate factor, 1 is
    // unchanged (a backend without pitch shifting plays at 1 and says so in
    // its checklist). pan: -1 left ... 0 centre ... +1 right. gain: 0 ... 1,
    // multiplied with the effects volume.
    virtual unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    // Stops the effect with this id; an unknown or finished id is ignored.
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    // 0 ... 1 (values outside are clamped by the front end); applies to
    // effects playing now and later.
    virtual void setEffectsVolume(float volume) = 0;

    // Starts the music from the beginning (replacing any music), looped
    // forever when `loop` is true. A file that cannot be played logs one line
    // and leaves no music playing.
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    // Resumes paused music; does nothing when no music is paused.
    virtual void resumeMusic() = 0;
    // True while music is playing and not paused.
    virtual bool isMusicPlaying() = 0;
    // 0 ... 1, applies at once.
    virtual void setMusicVolume(float volume) = 0;

    virtual void shutdown() = 0;
};

// The set of platform services. Any member may be null: the service that
// needs it then logs one line and does without (no picture, no text, silence).
struct Platform {
    std::shared_ptr<ImageDecoder> images{};
    std::shared_ptr<TextRasterizer> text{};
    std::shared_ptr<AudioBackend> audio{};
};

// Replaces the process-wide platform. Thread-safe. Called once at start by the
// application (desktop or headless) and by test fixtures.
void installPlatform(Platform platform);

// A copy of the installed platform (members null if nothing is installed).
// Thread-safe; cheap (three shared-pointer copies under a mutex), but not
// meant for per-frame use: services fetch what they need per operation.
Platform currentPlatform();

// Uninstalls everything, as at process start. For tests.
void resetPlatform();

}  // namespace engine
