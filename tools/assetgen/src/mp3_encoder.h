#pragma once

// Encoding of synthesised sounds: peak normalisation and MP3 with fixed
// settings, so the same samples always give the same bytes.

#include <vector>

#include "asset_list.h"

namespace assetgen {

// The loudest sample of every sound peaks at this level (about -1 dBFS), which
// keeps all sounds equally loud and leaves room for the encoder's overshoot.
inline constexpr float kPeakLevel = 0.89f;

// Scales the samples so that their peak is kPeakLevel (silence stays silent).
void normalisePeak(Samples& samples);

// Mono MP3 at kSampleRate, constant 128 kbit/s, no ID3 tag, with an Info
// frame that gives decoders the encoder delay and padding, so a decoder that
// reads it plays exactly the samples given (and a loop has no gap). Empty when
// the encoder fails.
std::vector<unsigned char> encodeMp3(const Samples& samples);

}  // namespace assetgen
