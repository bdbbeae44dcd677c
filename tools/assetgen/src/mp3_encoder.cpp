/*
 * Brings synthesised samples to a common loudness and turns them into MP3 bytes with LAME. The
 * gain comes from the peak and a sliding-window RMS; encoding applies no gain of its own, so
 * normalising has to come first. The encoder handle lives within one call, and a step that reports
 * failure leaves the caller with an empty vector.
 */
#include "mp3_encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace assetgen {

float loudness(const Samples& samples) {
    const size_t window = std::min(samples.size(), static_cast<size_t>(kLoudnessWindow * kSampleRate));
    if (window == 0) {
        return 0;
    }
    double sum = 0;
    for (size_t i = 0; i < window; ++i) {
        sum += double(samples[i]) * samples[i];
    }
    double loudest = sum;
    // Slides the window one sample at a time, adding the square that enters and taking off the one
    // that leaves, so the cost does not grow with the window. With a window of 3, i = 3 adds
    // sample 3 and drops sample 0.
    for (size_t i = window; i < samples.size(); ++i) {
        sum += double(samples[i]) * samples[i] - double(samples[i - window]) * samples[i - window];
        loudest = std::max(loudest, sum);
    }
    return static_cast<float>(std::sqrt(std::max(0.0, loudest) / window));
}

void normaliseLoudness(Samples& samples) {
    float peak = 0;
    for (float s : samples) {
        peak = std::max(peak, std::fabs(s));
    }
    const float level = loudness(samples);
    if (peak <= 0 || level <= 0) {
        return;
    }
    // The smaller gain wins: a peak of 0.5 and a level of 0.1 allow 1.78 and 2, so 1.78 is used
    // and the RMS ends at 0.178.
    const float gain = std::min(kPeakLevel / peak, kLoudness / level);
    for (float& s : samples) {
        s *= gain;
    }
}

std::vector<unsigned char> encodeMp3(const Samples& samples) {
    lame_global_flags* lame = lame_init();
    if (lame == nullptr) {
        return {};
    }
    lame_set_num_channels(lame, 1);
    lame_set_in_samplerate(lame, kSampleRate);
    lame_set_out_samplerate(lame, kSampleRate);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 128);
    lame_set_VBR(lame, vbr_off);
    lame_set_quality(lame, 5);
    lame_set_bWriteVbrTag(lame, 1);
    lame_set_write_id3tag_automatic(lame, 0);
    std::vector<unsigned char> out;
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return {};
    }
    constexpr int kChunk = 8192;
    // LAME's worst case for n samples is 1.25 n + 7200 bytes, here 17440.
    std::vector<unsigned char> buffer(static_cast<size_t>(1.25 * kChunk + 7200));
    bool ok = true;
    for (size_t pos = 0; pos < samples.size() && ok; pos += kChunk) {
        const int n = static_cast<int>(std::min<size_t>(kChunk, samples.size() - pos));
        const int bytes = lame_encode_buffer_ieee_float(lame, samples.data() + pos, samples.data() + pos, n,
                                                        buffer.data(), static_cast<int>(buffer.size()));
        ok = bytes >= 0;
        if (ok) {
            out.insert(out.end(), buffer.begin(), buffer.begin() + bytes);
        }
    }
    if (ok) {
        // Pushes out the samples the encoder still holds; without this the end of the sound would
        // be lost.
        const int bytes = lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size()));
        ok = bytes >= 0;
        if (ok) {
            out.insert(out.end(), buffer.begin(), buffer.begin() + bytes);
        }
    }
    if (ok) {
        // The first frame of the stream is a placeholder for the Info frame.
        unsigned char tag[2880];
        const size_t size = lame_get_lametag_frame(lame, tag, sizeof tag);
        ok = size > 0 && size <= out.size();
        if (ok) {
            std::memcpy(out.data(), tag, size);
        }
    }
    lame_close(lame);
    if (!ok) {
        out.clear();
    }
    return out;
}

}  // namespace assetgen
