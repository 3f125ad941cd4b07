/*
 * Measures finished audio held in memory, giving its loudness and its peaks. The loudness path
 * filters each channel, sums squared output into 100 ms steps, joins the steps into overlapping
 * blocks and averages the blocks that pass two gates. The peak path interpolates three points
 * after each sample and keeps the largest magnitude per frame, which the true peak then reduces to
 * one figure. No signal state outlives a call; only the interpolation weights are kept.
 */
#include "engine/audio/loudness.h"

#include <algorithm>
#include <cmath>

namespace recess::loudness {

namespace {

constexpr double kPi = 3.14159265358979323846;

// One second-order filter section whose coefficients are already divided by a0. z1 and z2 carry
// the past from sample to sample, so each channel needs its own instance, fed in order.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double run(double x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two stages of the K weighting for any rate: a high shelf of +4 dB above ~1.7 kHz (the
// head) and a high pass at ~38 Hz.
Biquad shelf(int rate) {
    const double g = 3.999843853973347, q = 0.7071752369554196, fc = 1681.974450955533;
    // Dividing by 40 makes a the square root of the shelf's gain: about 1.259 here, and a * a is
    // about 1.585, or +4 dB.
    const double a = std::pow(10.0, g / 40.0), w = 2 * kPi * fc / rate;
    const double alpha = std::sin(w) / (2 * q), c = std::cos(w), sa = 2 * std::sqrt(a) * alpha;
    const double a0 = (a + 1) - (a - 1) * c + sa;
    return {a * ((a + 1) + (a - 1) * c + sa) / a0, -2 * a * ((a - 1) + (a + 1) * c) / a0,
            a * ((a + 1) + (a - 1) * c - sa) / a0, 2 * ((a - 1) - (a + 1) * c) / a0,
            ((a + 1) - (a - 1) * c - sa) / a0};
}

// The three b terms sum to zero, so a constant offset dies away instead of counting as loudness.
Biquad high_pass(int rate) {
    const double q = 0.5003270373238773, fc = 38.13547087602444;
    const double w = 2 * kPi * fc / rate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    const double a0 = 1 + alpha;
    return {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}

}  // namespace

double integrated(const std::vector<float>& in, int channels, int rate, double min_seconds) {
    channels = std::clamp(channels, 1, 2);
    const size_t frames = in.size() / size_t(channels);
    if (frames == 0 || rate <= 0) return -70;
    size_t total = frames;
    const size_t wanted = size_t(std::max(min_seconds, 0.4) * rate);
    // Rounds up to whole repeats, so the loop is never cut midway. At 48000 Hz, 7200 frames
    // against 19200 wanted give 3 repeats, 21600 frames: four full steps and a remainder that is
    // dropped.
    if (total < wanted) total = (wanted + frames - 1) / frames * frames;
    // Mean square per 100 ms step of the weighted signal, per channel summed.
    const size_t step = size_t(rate) / 10;
    std::vector<double> steps;
    double acc = 0;
    size_t in_step = 0;
    Biquad f[2][2] = {{shelf(rate), high_pass(rate)}, {shelf(rate), high_pass(rate)}};
    // A looped clip runs through the filters once first, so they start where its end left them.
    const bool looped = total > frames;
    for (int pass = looped ? 2 : 1; pass > 0; --pass) {
        const size_t n = pass == 2 ? frames : total;
        for (size_t i = 0; i < n; ++i) {
            const size_t at = i % frames;
            double sum = 0;
            for (int c = 0; c < channels; ++c) {
                double y = f[c][1].run(f[c][0].run(in[at * size_t(channels) + size_t(c)]));
                sum += y * y;
            }
            if (pass == 2) continue;
            acc += sum;
            if (++in_step == step) {
                steps.push_back(acc / double(step));
                acc = 0;
                in_step = 0;
            }
        }
    }
    // A rate below 10 makes step zero, so no step ever closes and the result is -70.
    if (steps.size() < 4) return -70;
    // 400 ms blocks every 100 ms, gated at -70 LUFS and then 10 LU under their mean.
    std::vector<double> blocks;
    for (size_t b = 0; b + 4 <= steps.size(); ++b)
        blocks.push_back((steps[b] + steps[b + 1] + steps[b + 2] + steps[b + 3]) / 4);
    // The floor keeps the logarithm finite when a block is digital silence.
    auto lufs = [](double power) { return -0.691 + 10 * std::log10(std::max(power, 1e-20)); };
    double sum = 0;
    size_t n = 0;
    for (double p : blocks)
        if (lufs(p) > -70) sum += p, ++n;
    if (n == 0) return -70;
    // The mean is taken over power, not decibels. Equal numbers of blocks at -20 and -50 average
    // about -23, so the gate is -33, the quiet ones drop out and the result is -20.
    const double gate = lufs(sum / double(n)) - 10;
    sum = 0, n = 0;
    for (double p : blocks)
        if (lufs(p) > -70 && lufs(p) > gate) sum += p, ++n;
    return n ? lufs(sum / double(n)) : -70;
}

// Samples of 0.707, 0.707, -0.707, -0.707 repeating are a sine that peaks near 1 halfway between
// equal neighbours; the k = 1 row finds that peak.
std::vector<float> peak_envelope(const std::vector<float>& in, int channels) {
    channels = std::clamp(channels, 1, 2);
    const long frames = long(in.size()) / channels;
    constexpr int kHalf = 16;  // taps each side of the point
    // Windowed-sinc weights for the three points between two samples.
    static const auto weights = [] {
        std::vector<double> w(3 * 2 * kHalf);
        for (int k = 1; k <= 3; ++k)
            for (int j = -kHalf + 1; j <= kHalf; ++j) {
                // t always has a fractional part of a quarter, half or three quarters, so the
                // division below never meets zero.
                const double t = double(j) - double(k) / 4;  // from the point to sample i + j
                const double sinc = std::sin(kPi * t) / (kPi * t);
                const double win =
                    0.42 + 0.5 * std::cos(kPi * t / kHalf) + 0.08 * std::cos(2 * kPi * t / kHalf);
                w[size_t((k - 1) * 2 * kHalf + (j + kHalf - 1))] = sinc * win;
            }
        return w;
    }();
    std::vector<float> out(size_t(std::max(frames, 0l)));
    for (long i = 0; i < frames; ++i) {
        double peak = 0;
        for (int c = 0; c < channels; ++c) {
            peak = std::max(peak, double(std::fabs(in[size_t(i * channels + c)])));
            for (int k = 0; k < 3; ++k) {
                double y = 0;
                for (int j = -kHalf + 1; j <= kHalf; ++j) {
                    long at = i + j;
                    // Beyond either end the signal counts as silence.
                    if (at < 0 || at >= frames) continue;
                    y += in[size_t(at * channels + c)] *
                         weights[size_t(k * 2 * kHalf + (j + kHalf - 1))];
                }
                peak = std::max(peak, std::fabs(y));
            }
        }
        out[size_t(i)] = float(peak);
    }
    return out;
}

// Starts from the samples themselves, so interpolation can only raise the result. Empty or silent
// input gives -200.
double true_peak_db(const std::vector<float>& in, int channels) {
    float peak = 0;
    for (float p : peak_envelope(in, channels)) peak = std::max(peak, p);
    return 20 * std::log10(std::max(double(peak), 1e-10));
}

double sample_peak_db(const std::vector<float>& in) {
    float peak = 0;
    for (float s : in) peak = std::max(peak, std::fabs(s));
    return 20 * std::log10(std::max(double(peak), 1e-10));
}

}  // namespace recess::loudness
