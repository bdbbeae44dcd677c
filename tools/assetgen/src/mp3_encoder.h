#pragma once

// Encoding of synthesised sounds: peak normalisation and MP3 with fixed
// settings, so the same samples always give the same bytes.

#include <vector>

#include "asset_list.h"

namespace assetgen {

// Every sound is scaled to the same loudness: the loudest 50 ms of it reach
// an RMS of kLoudness, unless that would lift its peak above kPeakLevel
// (about -1 dBFS, room for the encoder's overshoot), which then limits it.
inline constexpr float kLoudness = 0.2f;
inline constexpr float kPeakLevel = 0.89f;
inline constexpr double kLoudnessWindow = 0.05;  // seconds

// The RMS of the loudest kLoudnessWindow of the samples.
float loudness(const Samples& samples);

// Scales the samples to kLoudness, limited by kPeakLevel (silence stays silent).
void normaliseLoudness(Samples& samples);

// Mono MP3 at kSampleRate, constant 128 kbit/s, no ID3 tag, with an Info
// frame that gives decoders the encoder delay and padding, so a decoder that
// reads it plays exactly the samples given (and a loop has no gap). Empty when
// the encoder fails.
std::vector<unsigned char> encodeMp3(const Samples& samples);

}  // namespace assetgen
