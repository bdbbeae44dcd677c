#include "sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace assetgen::sound {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kSampleRate;

size_t samplesFor(double seconds) {
    return static_cast<size_t>(std::lround(seconds * kRate));
}

double midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// A fixed-seed generator, so every build makes the same noise.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    double next() {  // uniform in [-1, 1)
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ / 2147483648.0 - 1.0;
    }

private:
    uint32_t state_;
};

// Fades the last 30 ms of a note of `length` seconds, so that cutting it off
// leaves no step.
double endFade(double t, double length) {
    return std::clamp((length - t) / 0.03, 0.0, 1.0);
}

// Attack in a straight line, then an exponential decay with time constant tau.
double pluckEnvelope(double t, double attack, double tau) {
    if (t < 0) {
        return 0;
    }
    if (t < attack) {
        return t / attack;
    }
    return std::exp(-(t - attack) / tau);
}

// A short fade at the very end so that no sound stops on a non-zero sample.
void fadeTail(Samples& s, double seconds) {
    const size_t n = std::min(s.size(), samplesFor(seconds));
    for (size_t i = 0; i < n; ++i) {
        s[s.size() - 1 - i] *= static_cast<float>(i) / n;
    }
}

// A bell-like tone: a few harmonics that die away, higher ones faster.
void addBell(Samples& out, double start, double note, double gain, double tau) {
    const double f = midiHz(note);
    const size_t first = samplesFor(start);
    const size_t len = samplesFor(tau * 6);
    for (size_t i = 0; i < len && first + i < out.size(); ++i) {
        const double t = i / kRate;
        const double env = pluckEnvelope(t, 0.004, tau) * endFade(t, tau * 6);
        const double v = std::sin(2 * kPi * f * t) +
                         0.35 * std::sin(4 * kPi * f * t) * std::exp(-t / (tau * 0.4)) +
                         0.12 * std::sin(6 * kPi * f * t) * std::exp(-t / (tau * 0.25));
        out[first + i] += static_cast<float>(gain * env * v);
    }
}

// Adds a sample into a looping buffer, wrapping past the end to the start.
void addLooped(Samples& out, size_t index, double v) {
    out[index % out.size()] += static_cast<float>(v);
}

}  // namespace

Samples click() {
    Samples s(samplesFor(0.06));
    Noise noise(7);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = i / kRate;
        const double body = std::sin(2 * kPi * 1650 * t) * pluckEnvelope(t, 0.001, 0.012);
        const double snap = noise.next() * pluckEnvelope(t, 0.0005, 0.003) * 0.35;
        s[i] = static_cast<float>(body + snap);
    }
    fadeTail(s, 0.01);
    return s;
}

Samples tick() {
    Samples s(samplesFor(0.05));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = i / kRate;
        const double v = std::sin(2 * kPi * 2400 * t) * 0.6 + std::sin(2 * kPi * 1200 * t) * 0.4;
        s[i] = static_cast<float>(v * pluckEnvelope(t, 0.001, 0.008) * 0.8);
    }
    fadeTail(s, 0.01);
    return s;
}

Samples pop() {
    Samples s(samplesFor(0.16));
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = i / kRate;
        // A quick upward glide, like a bubble breaking the surface.
        const double f = 320 + 900 * (1 - std::exp(-t / 0.025));
        phase += 2 * kPi * f / kRate;
        const double v = std::sin(phase) + 0.25 * std::sin(2 * phase);
        s[i] = static_cast<float>(v * pluckEnvelope(t, 0.003, 0.035));
    }
    fadeTail(s, 0.02);
    return s;
}

namespace {

// An explosion: low-passed noise and a falling sine, with its own colour.
Samples explosionSound(double seconds, double cutoff, double tau, double startHz, double endHz,
                       uint32_t seed) {
    Samples s(samplesFor(seconds));
    Noise noise(seed);
    double low = 0, low2 = 0, phase = 0;
    const double a = 1 - std::exp(-2 * kPi * cutoff / kRate);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = i / kRate;
        low += a * (noise.next() - low);
        low2 += a * (low - low2);
        const double f = endHz + (startHz - endHz) * std::exp(-t / 0.12);
        phase += 2 * kPi * f / kRate;
        const double rumble = low2 * 3.0 * pluckEnvelope(t, 0.004, tau);
        const double thump = std::sin(phase) * pluckEnvelope(t, 0.002, tau * 0.6);
        s[i] = static_cast<float>(rumble + 0.8 * thump);
    }
    fadeTail(s, 0.08);
    return s;
}

}  // namespace

Samples boom() {
    return explosionSound(1.3, 700, 0.32, 130, 38, 11);
}
Samples thud() {
    return explosionSound(0.8, 1600, 0.16, 190, 60, 23);
}

Samples winJingle() {
    Samples s(samplesFor(1.6));
    const double notes[] = {72, 76, 79, 84};  // C E G C, rising
    for (int i = 0; i < 4; ++i) {
        addBell(s, i * 0.11, notes[i], 0.5, 0.25);
    }
    for (double n : {72.0, 76.0, 79.0, 84.0}) {
        addBell(s, 0.46, n, 0.28, 0.45);
    }
    fadeTail(s, 0.1);
    return s;
}

Samples losePhrase() {
    Samples s(samplesFor(1.7));
    const double notes[] = {67, 66, 65, 64};  // G F# F E, falling
    for (int i = 0; i < 4; ++i) {
        const double start = i * 0.3;
        const double f = midiHz(notes[i]);
        const double len = i == 3 ? 0.8 : 0.3;
        for (size_t k = 0; k < samplesFor(len); ++k) {
            const double t = k / kRate;
            const double wobble = i == 3 ? 1 + 0.01 * std::sin(2 * kPi * 5 * t) : 1;
            const double ph = 2 * kPi * f * wobble * t;
            // A soft, round tone that sags after each onset.
            const double v = std::sin(ph) + 0.25 * std::sin(2 * ph) + 0.08 * std::sin(3 * ph);
            const double env = std::min(1.0, t / 0.02) * (0.55 + 0.45 * std::exp(-t / 0.15)) *
                               std::min(1.0, (len - t) / 0.06);
            const size_t at = samplesFor(start) + k;
            if (at < s.size()) {
                s[at] += static_cast<float>(0.5 * v * env);
            }
        }
    }
    fadeTail(s, 0.05);
    return s;
}

Samples beep() {
    // One beep a second for the last five seconds, the last one higher.
    Samples s(samplesFor(5.0));
    for (int i = 0; i < 5; ++i) {
        const double f = i == 4 ? 1320 : 880;
        const double len = i == 4 ? 0.4 : 0.16;
        for (size_t k = 0; k < samplesFor(len); ++k) {
            const double t = k / kRate;
            const double env = std::min(1.0, t / 0.005) * (0.6 + 0.4 * std::exp(-t / 0.08)) *
                               std::min(1.0, (len - t) / 0.04);
            s[samplesFor(i * 1.0) + k] +=
                static_cast<float>(env * (std::sin(2 * kPi * f * t) + 0.2 * std::sin(4 * kPi * f * t)));
        }
    }
    return s;
}

Samples music() {
    // 16 bars of 4 beats at 96 beats a minute: 40 s. Every note is mixed in
    // modulo the length, so tails that run past the end sound at the start and
    // the loop joins without a seam.
    constexpr double kBeat = 60.0 / 96.0;
    constexpr int kBars = 16;
    Samples s(samplesFor(kBars * 4 * kBeat));
    // C - Am - F - G, as roots and triads (MIDI note numbers).
    const int roots[4] = {48, 45, 41, 43};
    const int triads[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    // Melody over eight bars: beat offset within the bar, length in beats, note.
    struct Note {
        int bar;
        double beat, beats;
        int note;
    };
    const Note melody[] = {
        {0, 0, 1, 76},     {0, 1, 0.5, 79}, {0, 1.5, 0.5, 76}, {0, 2, 2, 72},     {1, 0, 1.5, 76},
        {1, 1.5, 0.5, 74}, {1, 2, 2, 72},   {2, 0, 1, 77},     {2, 1, 1, 76},     {2, 2, 1, 74},
        {2, 3, 1, 72},     {3, 0, 1.5, 74}, {3, 1.5, 0.5, 71}, {3, 2, 2, 67},     {4, 0, 1, 72},
        {4, 1, 1, 76},     {4, 2, 1, 79},   {4, 3, 1, 84},     {5, 0, 2, 81},     {5, 2, 1, 79},
        {5, 3, 1, 76},     {6, 0, 1, 77},   {6, 1, 0.5, 81},   {6, 1.5, 0.5, 79}, {6, 2, 1, 77},
        {6, 3, 1, 74},     {7, 0, 3, 79},   {7, 3, 1, 74},
    };
    auto pluck = [&](double start, double note, double gain, double tau, double lengthSeconds) {
        const double f = midiHz(note);
        const size_t first = samplesFor(start);
        for (size_t i = 0; i < samplesFor(lengthSeconds); ++i) {
            const double t = i / kRate;
            const double env = pluckEnvelope(t, 0.006, tau) * endFade(t, lengthSeconds);
            const double v = std::sin(2 * kPi * f * t) +
                             0.28 * std::sin(4 * kPi * f * t) * std::exp(-t / 0.15) +
                             0.08 * std::sin(6 * kPi * f * t) * std::exp(-t / 0.08);
            addLooped(s, first + i, gain * env * v);
        }
    };
    for (int bar = 0; bar < kBars; ++bar) {
        const int chord = bar % 4;
        const double barStart = bar * 4 * kBeat;
        // Pad: the triad, swelling in and out over the bar.
        const double padLen = 4 * kBeat + 0.8;
        for (int n : triads[chord]) {
            const double f = midiHz(n);
            for (size_t i = 0; i < samplesFor(padLen); ++i) {
                const double t = i / kRate;
                const double env = std::sin(kPi * std::min(1.0, t / padLen));
                const double v = std::sin(2 * kPi * f * t) + std::sin(2 * kPi * f * 1.003 * t + 1.0);
                addLooped(s, samplesFor(barStart) + i, 0.045 * env * env * v);
            }
        }
        // Bass on beats 1 and 3.
        for (int beat : {0, 2}) {
            pluck(barStart + beat * kBeat, roots[chord], 0.32, 0.45, 2 * kBeat + 0.3);
        }
        // Soft arpeggio in eighths.
        for (int k = 0; k < 8; ++k) {
            const int n = triads[chord][(k * 2 + k / 4) % 3] + 12;
            pluck(barStart + k * kBeat / 2, n, 0.06, 0.18, 0.9);
        }
    }
    // Melody: the eight-bar tune twice, the second time an octave lower and softer.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Note& m : melody) {
            const double start = ((pass * 8 + m.bar) * 4 + m.beat) * kBeat;
            pluck(start, m.note - pass * 12, pass == 0 ? 0.2 : 0.16, 0.22 + 0.12 * m.beats,
                  m.beats * kBeat + 1.2);
        }
    }
    return s;
}

}  // namespace assetgen::sound
