/*
 * Measures test recordings. toneAmplitude runs a Goertzel filter over Hann-windowed samples to
 * read the strength of one frequency, and rms gives the overall loudness. lowestStrongPeak sweeps
 * toneAmplitude across a frequency range and returns the lowest prominent local maximum.
 */
#include "tests/support/Spectrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace cantorel::test {

double toneAmplitude(std::span<const float> samples, double sampleRate, double hz)
{
    const size_t count = samples.size();
    // With fewer than two samples, the window's divisor count - 1 would be zero.
    if (count < 2 || sampleRate <= 0.0)
        return 0.0;
    // omega is the tone's phase step per sample; coefficient drives the recurrence s[i] = x[i] +
    // 2cos(omega)s[i-1] - s[i-2].
    const double omega = 2.0 * std::numbers::pi * hz / sampleRate;
    const double coefficient = 2.0 * std::cos(omega);
    double previous = 0.0;
    double beforePrevious = 0.0;
    double windowSum = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(count - 1));
        // The window's sum is used to normalise the result, so a pure tone reads its own amplitude
        // rather than that amplitude times the window's gain.
        windowSum += window;
        const double current = samples[i] * window + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    // The squared magnitude comes from the last two states. It is clamped at zero before the root
    // because rounding can leave it slightly negative.
    const double power = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / windowSum;
}

double rms(std::span<const float> samples)
{
    if (samples.empty())
        return 0.0;
    double sum = 0.0;
    for (float sample : samples)
        sum += static_cast<double>(sample) * sample;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

std::optional<double> lowestStrongPeak(std::span<const float> samples, double sampleRate, double minHz,
                                       double maxHz, double stepHz, double strongFraction)
{
    if (stepHz <= 0.0 || maxHz <= minHz)
        return std::nullopt;
    std::vector<double> frequencies;
    std::vector<double> amplitudes;
    for (double hz = minHz; hz <= maxHz; hz += stepHz) {
        frequencies.push_back(hz);
        amplitudes.push_back(toneAmplitude(samples, sampleRate, hz));
    }
    // Because maxHz > minHz, at least minHz has been scanned, so max_element never sees an empty
    // vector.
    const double strongest = *std::max_element(amplitudes.begin(), amplitudes.end());
    if (strongest <= 1e-6)
        return std::nullopt;
    // The first and last scanned frequencies are never returned. A plateau yields its right edge:
    // amplitudes 1, 5, 5, 3 return the frequency at index 2.
    for (size_t i = 1; i + 1 < amplitudes.size(); ++i) {
        const bool localPeak = amplitudes[i] >= amplitudes[i - 1] && amplitudes[i] > amplitudes[i + 1];
        if (localPeak && amplitudes[i] >= strongFraction * strongest)
            return frequencies[i];
    }
    return std::nullopt;
}

} // namespace cantorel::test
