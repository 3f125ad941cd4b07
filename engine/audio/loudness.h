#pragma once
// Loudness as a listener hears it: integrated loudness in LUFS (K-weighted, gated over 400 ms
// blocks) and the true peak between samples (four times oversampled), for the sound maker's
// levels, the mix's balance and the master's ceiling.
#include <vector>

namespace recess::loudness {

// Integrated loudness of interleaved samples (1 or 2 channels); -70 or lower for silence. A
// clip shorter than `min_seconds` is measured as if looped to that length (a short sound's
// loudness is the loudness of hearing it again and again).
double integrated(const std::vector<float>& samples, int channels, int rate,
                  double min_seconds = 0);
// The highest absolute value of the signal between and at the samples, in dB of full scale.
double true_peak_db(const std::vector<float>& samples, int channels);
// Per frame, the highest absolute value at it and between it and the next (all channels).
std::vector<float> peak_envelope(const std::vector<float>& samples, int channels);
// The highest absolute sample, in dB of full scale.
double sample_peak_db(const std::vector<float>& samples);

}  // namespace recess::loudness
