#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace cantorel::test {

/// The sound of a WAV file as floats in -1..1, channels interleaved.
struct WavSound {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;

    size_t frameCount() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    /// The channels averaged, one value per frame.
    std::vector<float> mono() const;
    /// The mono frames from startSeconds to endSeconds, cut to the sound's length.
    std::vector<float> monoSpan(double startSeconds, double endSeconds) const;
};

/// Reads 8-, 16-, 24- and 32-bit integer PCM and 32-bit float WAV files, skipping unknown chunks.
/// Returns nothing for a missing or malformed file.
std::optional<WavSound> readWav(const std::filesystem::path& path);

/// Writes 16-bit PCM; used to build test files.
bool writeWav16(const std::filesystem::path& path, const WavSound& sound);

} // namespace cantorel::test
