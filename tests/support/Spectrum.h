#pragma once

#include <optional>
#include <span>

namespace cantorel::test {

/// The amplitude of the sinusoid at hz in samples, measured through a Hann window (Goertzel).
/// A pure tone of amplitude a at hz reads about a.
double toneAmplitude(std::span<const float> samples, double sampleRate, double hz);

/// The root mean square of the samples, 0 for none.
double rms(std::span<const float> samples);

/// The lowest local peak of the spectrum between minHz and maxHz (scanned in steps of stepHz)
/// whose amplitude is at least strongFraction of the strongest peak there. It finds the
/// fundamental of a note whose second harmonic is louder. Nothing for silence.
std::optional<double> lowestStrongPeak(std::span<const float> samples, double sampleRate, double minHz,
                                       double maxHz, double stepHz = 1.0, double strongFraction = 0.25);

} // namespace cantorel::test
