/*
 * Reads and writes WAV files for tests. readWav walks the RIFF chunks, takes the format from the
 * "fmt " chunk, and turns the first "data" chunk into floats through sampleAt. writeWav16 builds a
 * 16-bit PCM file with a 44-byte header. mono and monoSpan average the interleaved channels and
 * cut a time range, so one signal can be handed to the spectrum helpers. The "fmt " chunk must
 * come before "data"; if "data" comes first, the read returns nothing.
 */
#include "tests/support/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace cantorel::test {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Little-endian: the loop starts at the highest byte and shifts left, so bytes 0x34 0x12 give
// 0x1234.
uint32_t readLe(const uint8_t* bytes, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

float sampleAt(const uint8_t* bytes, uint16_t format, int bits)
{
    if (format == kFormatFloat) {
        float value = 0.0f;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    // 8-bit PCM is unsigned with 128 as silence, so 0 maps to -1 and 255 to about 0.99.
    if (bits == 8)
        return (static_cast<int>(bytes[0]) - 128) / 128.0f;
    const uint32_t raw = readLe(bytes, bits / 8);
    // The sample is shifted to the top of 32 bits and back arithmetically, which extends its sign:
    // 24-bit 0xFFFFFF becomes -1, which is then divided by 2^23.
    const int shift = 32 - bits;
    const auto value = static_cast<int32_t>(raw << shift) >> shift;
    return static_cast<float>(value / std::ldexp(1.0, bits - 1));
}

void appendLe(std::string& out, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

std::vector<float> WavSound::mono() const
{
    // frameCount drops a trailing partial frame. With zero channels the result is empty, so the
    // division below never runs.
    std::vector<float> result(frameCount());
    for (size_t frame = 0; frame < result.size(); ++frame) {
        float sum = 0.0f;
        for (int channel = 0; channel < channels; ++channel)
            sum += samples[frame * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
        result[frame] = sum / static_cast<float>(channels);
    }
    return result;
}

std::vector<float> WavSound::monoSpan(double startSeconds, double endSeconds) const
{
    const std::vector<float> all = mono();
    const auto clampFrame = [&](double seconds) {
        // Seconds are rounded to frames and clamped to 0..size. A range before, past or across the
        // ends is therefore cut, and an end before the start gives an empty span.
        const double frame = std::round(seconds * sampleRate);
        return static_cast<size_t>(std::clamp(frame, 0.0, static_cast<double>(all.size())));
    };
    const size_t first = clampFrame(startSeconds);
    const size_t last = std::max(first, clampFrame(endSeconds));
    return {all.begin() + static_cast<std::ptrdiff_t>(first), all.begin() + static_cast<std::ptrdiff_t>(last)};
}

std::optional<WavSound> readWav(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The first twelve bytes hold the RIFF tag, the file size and the WAVE tag; the chunks start
    // after them.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;

    uint16_t format = 0;
    int bits = 0;
    WavSound sound;
    bool haveFormat = false;
    size_t offset = 12;
    while (offset + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + offset;
        // A chunk that claims more bytes than the file holds is read only as far as the file goes.
        const size_t size = readLe(chunk + 4, 4);
        const size_t bodyStart = offset + 8;
        const size_t available = std::min(size, bytes.size() - bodyStart);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && available >= 16) {
            format = static_cast<uint16_t>(readLe(chunk + 8, 2));
            // Offsets count from the chunk start, and the body begins at 8. Format is at 8,
            // channels at 10, sample rate at 12 and bits per sample at 22.
            sound.channels = static_cast<int>(readLe(chunk + 10, 2));
            sound.sampleRate = static_cast<int>(readLe(chunk + 12, 4));
            bits = static_cast<int>(readLe(chunk + 22, 2));
            // For the extensible format, the real format code is the first two bytes of the
            // sub-format GUID. That is body offset 24, or chunk offset 32.
            if (format == kFormatExtensible && available >= 26)
                format = static_cast<uint16_t>(readLe(chunk + 32, 2));
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            const bool supported = (format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32))
                || (format == kFormatFloat && bits == 32);
            if (!haveFormat || !supported || sound.channels <= 0 || sound.sampleRate <= 0)
                return std::nullopt;
            const size_t sampleBytes = static_cast<size_t>(bits / 8);
            // A trailing partial sample is dropped. The count is in samples, not frames, so the
            // channels stay interleaved.
            const size_t count = available / sampleBytes;
            sound.samples.resize(count);
            for (size_t i = 0; i < count; ++i)
                sound.samples[i] = sampleAt(bytes.data() + bodyStart + i * sampleBytes, format, bits);
            return sound;
        }
        // Chunk bodies are padded to an even length, so an odd size skips one extra byte.
        offset = bodyStart + size + (size & 1);
    }
    return std::nullopt;
}

bool writeWav16(const std::filesystem::path& path, const WavSound& sound)
{
    // Each sample takes two bytes. The RIFF size, 36 + dataBytes, covers everything after the
    // first eight bytes.
    const uint32_t dataBytes = static_cast<uint32_t>(sound.samples.size() * 2);
    const uint32_t blockAlign = static_cast<uint32_t>(sound.channels * 2);
    std::string out = "RIFF";
    appendLe(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    appendLe(out, 16, 4);
    appendLe(out, kFormatPcm, 2);
    appendLe(out, static_cast<uint32_t>(sound.channels), 2);
    appendLe(out, static_cast<uint32_t>(sound.sampleRate), 4);
    appendLe(out, static_cast<uint32_t>(sound.sampleRate) * blockAlign, 4);
    appendLe(out, blockAlign, 2);
    appendLe(out, 16, 2);
    out += "data";
    appendLe(out, dataBytes, 4);
    for (float sample : sound.samples) {
        // Clamping first keeps out-of-range values from wrapping: 1.0 becomes 32767 and -1.0
        // becomes -32767.
        const auto value = static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
        appendLe(out, static_cast<uint16_t>(value), 2);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    // The stream state after the write reports both a path that could not be opened and a failed
    // write.
    return static_cast<bool>(file);
}

} // namespace cantorel::test
